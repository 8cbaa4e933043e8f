// A platform that answers every profile read with its default and shows no error box: for a
// diagnosis that runs parts of the conversion without showing what they show.
#pragma once

#include "platform/profile_reader.h"

namespace kaltrovin::check {

class SilentPlatform final : public Platform {
 public:
  std::shared_ptr<Profile> OpenProfile(const char* section, const char* /*file*/) override {
    return std::make_shared<KeptProfile>(std::nullopt, section);
  }
  void ShowError(const ErrorMessage& /*message*/) override {}
};

}  // namespace kaltrovin::check
