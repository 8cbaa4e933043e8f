// A platform that reads the profile from a content already read (or gives every key its default)
// and shows no error box: for a diagnosis that runs parts of the conversion without showing what
// they show, and reads each input once.
#pragma once

#include <optional>
#include <string_view>

#include "platform/profile_reader.h"

namespace kaltrovin::check {

class SilentPlatform final : public Platform {
 public:
  // content: the profile's bytes; none gives every key its default.
  explicit SilentPlatform(std::optional<std::string_view> content = std::nullopt)
      : content_(content) {}
  std::shared_ptr<Profile> OpenProfile(const char* section, const char* /*file*/) override {
    return std::make_shared<KeptProfile>(content_, section);
  }
  void ShowError(const ErrorMessage& /*message*/) override {}

 private:
  std::optional<std::string_view> content_;
};

}  // namespace kaltrovin::check
