// The command's platform: profile values as the module reads them on this system, and each error
// box as a line on standard error, followed by a note that says a German message of the module in
// English with the system's reason. Identical messages in a row are one line and a count: the
// module shows each, but a terminal need not repeat a million.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "cli/common/exit_status.h"
#include "cli/common/progress.h"
#include "platform/platform.h"

namespace kaltrovin {

// What every error line of the commands starts with.
inline constexpr std::string_view kErrorPrefix = "kaltrovin: error: ";

// Sets a standard stream to binary mode, so that on Windows the bytes read and the CR LF line
// ends written pass unchanged; elsewhere every stream is binary already.
void UseBinaryMode(std::FILE* stream);

class CommandPlatform final : public Platform {
 public:
  // Messages go to errors, as "kaltrovin: error: <text>" in the terminal's encoding.
  explicit CommandPlatform(std::FILE* errors) : errors_(errors) {}

  // Reads the [Drill] section of the command's settings file once, for all of its conversions
  // (a pipe can be read only once); whether the file could be read. Without a file (null) every
  // key takes its default.
  bool ReadSettingsOnce(const char* file);
  // The settings read once; before that, the profile as the module reads it on this system.
  std::shared_ptr<Profile> OpenProfile(const char* section, const char* file) override;
  void ShowError(const ErrorMessage& message) override;
  // Ends a row of identical messages: "... and 999,999 more times" where it had repeats. Called
  // at the end of each conversion, so that the row's count comes before its summary.
  void EndRepeats();
  // A progress line on the same terminal, cleared before each message (null: none).
  void ClearBeforeMessages(Progress* progress) { progress_ = progress; }

 private:
  std::FILE* errors_;
  Progress* progress_ = nullptr;
  std::shared_ptr<Profile> settings_;
  std::optional<std::string> last_;  // the message of the current row, composed
  std::size_t repeats_ = 0;          // of it, after the first
};

}  // namespace kaltrovin
