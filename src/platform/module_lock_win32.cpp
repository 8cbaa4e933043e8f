// A critical section: recursive, and made and deleted with the module, so that nothing of it
// outlives an unload.
#include <windows.h>

#include "platform/module_lock.h"

namespace kaltrovin {
namespace {

class CriticalSection {
 public:
  CriticalSection() { InitializeCriticalSection(&section_); }
  ~CriticalSection() { DeleteCriticalSection(&section_); }
  CriticalSection(const CriticalSection&) = delete;
  CriticalSection& operator=(const CriticalSection&) = delete;

  CRITICAL_SECTION* get() { return &section_; }

 private:
  CRITICAL_SECTION section_;
};

CriticalSection moduleLock;

}  // namespace

void EnterModuleLock() {
  EnterCriticalSection(moduleLock.get());
}

void LeaveModuleLock() {
  LeaveCriticalSection(moduleLock.get());
}

}  // namespace kaltrovin
