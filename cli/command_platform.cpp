#include "cli/command_platform.h"

#include "platform/messages.h"
#include "platform/profile_reader.h"
#include "settings/drill_settings.h"

namespace kaltrovin {

bool CommandPlatform::ReadSettingsOnce(const char* file) {
  // Without a file every key takes its default: Windows would read its win.ini.
  settings_ = file ? NativePlatform().OpenProfile(kDrillSection, file)
                   : std::make_shared<KeptProfile>(std::nullopt, kDrillSection);
  return !file || settings_->Readable();
}

std::shared_ptr<Profile> CommandPlatform::OpenProfile(const char* section, const char* file) {
  return settings_ ? settings_ : NativePlatform().OpenProfile(section, file);
}

void CommandPlatform::ShowError(const ErrorMessage& message) {
  PrintErrorLine(errors_, "kaltrovin: error: ", message);
}

}  // namespace kaltrovin
