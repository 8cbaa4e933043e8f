// The exported function: the call's lock and floating-point environment, the native platform,
// the module's state.
#include "entry/module_call.h"
#include "kaltrovin.h"
#include "run/run.h"

namespace {

kaltrovin::ModuleState moduleState;

// The native platform, with its error box shown under the host's floating-point environment:
// the box's message loop runs the host's code.
class ModulePlatform final : public kaltrovin::Platform {
 public:
  explicit ModulePlatform(const kaltrovin::ModuleCall& call) : call_(call) {}

  std::shared_ptr<kaltrovin::Profile> OpenProfile(const char* section, const char* file) override {
    return kaltrovin::NativePlatform().OpenProfile(section, file);
  }

  void ShowError(const kaltrovin::ErrorMessage& message) override {
    call_.AsHost([&] { kaltrovin::NativePlatform().ShowError(message); });
  }

 private:
  const kaltrovin::ModuleCall& call_;
};

}  // namespace

extern "C" void KALTROVIN_CALL Kaltrovin(const char* drillFile, const char* targetFile,
                                         const char* toolTableFile, int32_t /*unused*/,
                                         const char* settingsFile) {
  const kaltrovin::ModuleCall call;
  ModulePlatform platform(call);
  kaltrovin::Run({drillFile, targetFile, toolTableFile, settingsFile}, platform, moduleState);
}
