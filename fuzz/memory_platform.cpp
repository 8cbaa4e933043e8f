/*
 * Builds a new profile object over the same in-memory text at each call.
 */
#include "fuzz/memory_platform.h"

#include "platform/profile_reader.h"

namespace kaltrovin::fuzz {

std::shared_ptr<Profile> MemoryPlatform::OpenProfile(const char* section, const char* /*file*/) {
  return std::make_shared<KeptProfile>(profile_, section);
}

}  // namespace kaltrovin::fuzz
