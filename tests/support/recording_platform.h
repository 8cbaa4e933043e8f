// A platform for tests: profiles are read as on POSIX, and error boxes are recorded.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

namespace kaltrovin::test {

class RecordingPlatform final : public Platform {
 public:
  std::shared_ptr<Profile> OpenProfile(const char* section, const char* file) override;
  void ShowError(const ErrorMessage& message) override;

  // The error boxes shown so far, each as its Windows-1252 text.
  std::vector<std::string> boxes;
  std::vector<Failure> failures;
};

}  // namespace kaltrovin::test
