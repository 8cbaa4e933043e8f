// A platform that answers every profile read with its default and shows no error box: for a
// diagnosis that runs parts of the conversion without showing what they show.
#pragma once

#include "platform/platform.h"

namespace kaltrovin::check {

class SilentPlatform final : public Platform {
 public:
  std::string ReadProfileString(const char* /*section*/, const char* /*key*/,
                                const char* defaultText, const char* /*file*/) override {
    return defaultText;
  }
  void ShowError(const ErrorMessage& /*message*/) override {}
};

}  // namespace kaltrovin::check
