#include "cli/command_platform.h"

namespace kaltrovin {

std::string CommandPlatform::ReadProfileString(const char* section, const char* key,
                                               const char* defaultText, const char* file) {
  return NativePlatform().ReadProfileString(section, key, defaultText, file);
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
