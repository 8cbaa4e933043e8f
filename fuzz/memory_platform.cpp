#include "fuzz/memory_platform.h"

#include "platform/profile_reader.h"

namespace kaltrovin::fuzz {

std::shared_ptr<Profile> MemoryPlatform::OpenProfile(const char* section, const char* /*file*/) {
  return std::make_shared<KeptProfile>(profile_, section);
}

void MemoryPlatform::ShowError(const ErrorMessage& message) {
  lastMessage = ComposeMessage(message);
  ++(message.failure == Failure::ToolTable ? toolTableErrors : fileErrors);
}

}  // namespace kaltrovin::fuzz
