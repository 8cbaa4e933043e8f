#include "cli/command_platform.h"

#include "platform/messages.h"

namespace kaltrovin {

std::string CommandPlatform::ReadProfileString(const char* section, const char* key,
                                               const char* defaultText, const char* file) {
  return NativePlatform().ReadProfileString(section, key, defaultText, file);
}

void CommandPlatform::ShowError(const ErrorMessage& message) {
  PrintErrorLine(errors_, "kaltrovin: error: ", message);
}

}  // namespace kaltrovin
