// Runs an action when an exception that a caller further up catches unwinds the frame that
// holds the guard. On 32-bit Windows such an exception (an access violation through a bad
// argument, or a host's own exception from a handler that an error box's message loop runs)
// unwinds by the system's structured exception handling, which passes C++ destructors by; the
// guard enters the frame in the thread's chain of exception handlers instead. Elsewhere only C++
// exceptions unwind a frame, and they run its destructors, so the guard does nothing.
#pragma once

namespace kaltrovin {

using UnwindAction = void (*)(void* context);

#ifdef _WIN32

// The frame's entry in the thread's chain, laid out as the system's registration record (next
// entry, handler), followed by what the handler needs.
struct UnwindRegistration {
  void* next;
  void* handler;
  UnwindAction action;
  void* context;
};

class UnwindGuard {
 public:
  UnwindGuard(UnwindAction action, void* context);
  // The frame ends without an unwind: the action does not run.
  ~UnwindGuard();
  UnwindGuard(const UnwindGuard&) = delete;
  UnwindGuard& operator=(const UnwindGuard&) = delete;

 private:
  UnwindRegistration registration_;
};

#else

class UnwindGuard {
 public:
  UnwindGuard(UnwindAction /*action*/, void* /*context*/) {}
};

#endif

}  // namespace kaltrovin
