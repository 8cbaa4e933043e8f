#include "support/recording_platform.h"

#include "platform/messages.h"

namespace kaltrovin::test {

std::string RecordingPlatform::ReadProfileString(const char* section, const char* key,
                                                 const char* defaultText, const char* file) {
  return NativePlatform().ReadProfileString(section, key, defaultText, file);
}

void RecordingPlatform::ShowError(const ErrorMessage& message) {
  boxes.push_back(ComposeMessage(message));
  failures.push_back(message.failure);
}

}  // namespace kaltrovin::test
