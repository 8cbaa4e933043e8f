#include "cli/common/command_platform.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "cli/common/decimal_text.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/profile_reader.h"
#include "settings/drill_settings.h"

namespace kaltrovin {

void UseBinaryMode([[maybe_unused]] std::FILE* stream) {
#ifdef _WIN32
  _setmode(_fileno(stream), _O_BINARY);
#endif
}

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
  std::string composed = ComposeMessage(message);
  if (composed == last_) {
    ++repeats_;
    return;
  }
  EndRepeats();
  last_ = std::move(composed);
  PrintErrorLine(errors_, kErrorPrefix, message);
}

void CommandPlatform::EndRepeats() {
  if (repeats_ > 0) {
    Print(errors_, std::string(kErrorPrefix) + "... and " + GroupedCount(repeats_) + " more " +
                       (repeats_ == 1 ? "time" : "times") + "\n");
  }
  last_.reset();
  repeats_ = 0;
}

}  // namespace kaltrovin
