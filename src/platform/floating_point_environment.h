// The floating-point environment of the calling thread: how it rounds, which exceptions trap,
// whether tiny values flush to zero, and the exception flags raised so far. A host may set any
// of these (a Delphi host unmasks exceptions, a DirectX host sets 24-bit x87 precision), so the
// module saves the host's environment at each call, computes under its own, and restores the
// host's before the host's code runs again.
#pragma once

#include <cstdint>
#if !defined(__i386__) && !defined(__x86_64__)
#include <cfenv>
#endif

namespace kaltrovin {

struct FloatingPointEnvironment {
#if defined(__i386__) || defined(__x86_64__)
  std::uint32_t x87[7];  // as fnstenv stores it: control word, status word, tags, last operation
  std::uint32_t mxcsr;   // SSE control and status
#else
  std::fenv_t fenv;
#endif
};

// The calling thread's environment, which stays as it is.
FloatingPointEnvironment SaveFloatingPointEnvironment();

// Sets a saved environment again, its control and status as they were.
void RestoreFloatingPointEnvironment(const FloatingPointEnvironment& saved);

// Sets the environment every conversion computes under, whatever the host set: round to
// nearest, every exception masked and no flag raised, no flush-to-zero and no
// denormals-are-zero, and 53-bit precision for the x87 unit, so that every build prints the
// same digits.
void SetModuleFloatingPointEnvironment();

}  // namespace kaltrovin
