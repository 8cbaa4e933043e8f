#include "platform/floating_point_environment.h"

namespace kaltrovin {

#if defined(__i386__) || defined(__x86_64__)

namespace {

// Every exception masked (bits 0 to 5), 53-bit precision (bits 8 and 9: 10), round to nearest
// (bits 10 and 11: 00); bit 6 is always set.
constexpr std::uint16_t kModuleX87Control = 0x027F;
// Every exception masked (bits 7 to 12), round to nearest, no flush-to-zero (bit 15), no
// denormals-are-zero (bit 6), no flag raised (bits 0 to 5).
constexpr std::uint32_t kModuleMxcsr = 0x1F80;

}  // namespace

FloatingPointEnvironment SaveFloatingPointEnvironment() {
  FloatingPointEnvironment saved;
  // fnstenv masks every x87 exception once it has stored the environment: load it back.
  asm volatile("fnstenv %0\n\tfldenv %0" : "=m"(saved.x87) : : "memory");
  asm volatile("stmxcsr %0" : "=m"(saved.mxcsr) : : "memory");
  return saved;
}

void RestoreFloatingPointEnvironment(const FloatingPointEnvironment& saved) {
  asm volatile("fldenv %0" : : "m"(saved.x87) : "memory");
  asm volatile("ldmxcsr %0" : : "m"(saved.mxcsr) : "memory");
}

void SetModuleFloatingPointEnvironment() {
  // fnclex first: a flag raised under unmasked exceptions would trap at the next x87 operation.
  asm volatile("fnclex\n\tfldcw %0" : : "m"(kModuleX87Control) : "memory");
  asm volatile("ldmxcsr %0" : : "m"(kModuleMxcsr) : "memory");
}

#else

FloatingPointEnvironment SaveFloatingPointEnvironment() {
  FloatingPointEnvironment saved;
  std::fegetenv(&saved.fenv);
  return saved;
}

void RestoreFloatingPointEnvironment(const FloatingPointEnvironment& saved) {
  std::fesetenv(&saved.fenv);
}

void SetModuleFloatingPointEnvironment() {
  std::fesetenv(FE_DFL_ENV);
}

#endif

}  // namespace kaltrovin
