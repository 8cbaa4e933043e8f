// The exported function: one lock for the whole call, the native platform, the module's state.
#include <mutex>

#include "kaltrovin.h"
#include "run/run.h"

namespace {

std::mutex moduleLock;
kaltrovin::ModuleState moduleState;

}  // namespace

extern "C" void KALTROVIN_CALL Kaltrovin(const char* drillFile, const char* targetFile,
                                         const char* toolTableFile, int32_t /*unused*/,
                                         const char* settingsFile) {
  std::lock_guard<std::mutex> hold(moduleLock);
  kaltrovin::Run({drillFile, targetFile, toolTableFile, settingsFile}, kaltrovin::NativePlatform(),
                 moduleState);
}
