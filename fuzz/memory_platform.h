// A platform for the robustness runs: the profile is a text in memory, error boxes are counted.
#pragma once

#include <string>
#include <string_view>

#include "platform/platform.h"

namespace kaltrovin::fuzz {

class MemoryPlatform final : public Platform {
 public:
  explicit MemoryPlatform(std::string_view profile) : profile_(profile) {}

  // As the POSIX platform reads a profile file, but from the text given (the file name is not
  // used).
  std::shared_ptr<Profile> OpenProfile(const char* section, const char* file) override;
  // Boxes are dropped: the run's outcome tells whether the program is whole.
  void ShowError(const ErrorMessage& /*message*/) override {}

 private:
  std::string_view profile_;
};

}  // namespace kaltrovin::fuzz
