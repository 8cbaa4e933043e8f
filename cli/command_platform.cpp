#include "cli/command_platform.h"

#include "text/cp1252.h"

namespace kaltrovin {

std::string CommandPlatform::ReadProfileString(const char* section, const char* key,
                                               const char* defaultText, const char* file) {
  return NativePlatform().ReadProfileString(section, key, defaultText, file);
}

void CommandPlatform::ShowError(const ErrorMessage& message) {
  ++shown_[static_cast<std::size_t>(message.failure)];
  // The text becomes UTF-8; the argument, a file name, stays the bytes it was given as.
  std::string text = Cp1252ToUtf8(message.text);
  std::string line =
      "kaltrovin: error: " + ComposeMessage({text, message.argument, message.failure}) + "\n";
  Print(errors_, line);
  std::fflush(errors_);
}

int CommandPlatform::ExitStatus() const {
  if (Shown(Failure::FileAccess) > 0) {
    return kExitFileFailed;
  }
  return Shown(Failure::ToolTable) > 0 ? kExitMessageShown : kExitConverted;
}

}  // namespace kaltrovin
