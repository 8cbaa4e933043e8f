#include "cli/command_platform.h"

#include "settings/drill_settings.h"

namespace kaltrovin {

bool CommandPlatform::ReadSettingsOnce(const char* file) {
  settings_ = NativePlatform().OpenProfile(kDrillSection, file);
  return settings_->Readable();
}

std::shared_ptr<Profile> CommandPlatform::OpenProfile(const char* section, const char* file) {
  return settings_ ? settings_ : NativePlatform().OpenProfile(section, file);
}

void CommandPlatform::ShowError(const ErrorMessage& message) {
  ++shown_[static_cast<std::size_t>(message.failure)];
  PrintErrorLine(errors_, "kaltrovin: error: ", message);
}

int CommandPlatform::ExitStatus() const {
  if (Shown(Failure::FileAccess) > 0) {
    return kExitFileFailed;
  }
  return Shown(Failure::ToolTable) > 0 ? kExitMessageShown : kExitConverted;
}

}  // namespace kaltrovin
