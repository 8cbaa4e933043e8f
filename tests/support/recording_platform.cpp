/*
 * Profiles go to the native platform unchanged; each error adds one entry to boxes and one to
 * failures, so indexes match.
 */
#include "support/recording_platform.h"

#include "platform/messages.h"

namespace kaltrovin::test {

std::shared_ptr<Profile> RecordingPlatform::OpenProfile(const char* section, const char* file) {
  return NativePlatform().OpenProfile(section, file);
}

void RecordingPlatform::ShowError(const ErrorMessage& message) {
  boxes.push_back(ComposeMessage(message));
  failures.push_back(message.failure);
}

}  // namespace kaltrovin::test
