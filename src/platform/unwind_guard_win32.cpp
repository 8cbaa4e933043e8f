#include <windows.h>

#include "platform/unwind_guard.h"

namespace kaltrovin {
namespace {

static_assert(sizeof(void*) == 4, "frame-based exception handling is that of 32-bit Windows");

// The thread's chain of exception handlers begins at fs:0, the first word of its information
// block. (GCC warns falsely about the system header's __readfsdword, so this reads it itself.)
void* FirstRegistration() {
  void* first;
  asm volatile("movl %%fs:0, %0" : "=r"(first));
  return first;
}

void SetFirstRegistration(void* first) {
  asm volatile("movl %0, %%fs:0" : : "r"(first) : "memory");
}

// The system calls the handler twice: while it searches for a handler (this one handles
// nothing), and while it unwinds the frames below the one that handles the exception.
EXCEPTION_DISPOSITION NTAPI RunActionWhenUnwound(EXCEPTION_RECORD* exception, void* frame,
                                                 CONTEXT* /*context*/, void* /*dispatcher*/) {
  if (exception->ExceptionFlags & EXCEPTION_UNWIND) {
    const auto* registration = static_cast<const UnwindRegistration*>(frame);
    registration->action(registration->context);
  }
  return ExceptionContinueSearch;
}

}  // namespace

UnwindGuard::UnwindGuard(UnwindAction action, void* context)
    : registration_{FirstRegistration(), reinterpret_cast<void*>(&RunActionWhenUnwound), action,
                    context} {
  SetFirstRegistration(&registration_);
}

UnwindGuard::~UnwindGuard() {
  SetFirstRegistration(registration_.next);
}

}  // namespace kaltrovin
