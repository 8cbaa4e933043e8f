#include "cli/command_platform.h"

#include "platform/messages.h"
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
  PrintErrorLine(errors_, "kaltrovin: error: ", message);
}

}  // namespace kaltrovin
