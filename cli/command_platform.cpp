/*
 * Passes profile reads on to the native platform and prints errors to one stream, folding a run of
 * equal messages into the first one and a count. The count is written only by EndRepeats, so that
 * must also run after the last error.
 */
#include "cli/command_platform.h"

#include "cli/decimal_text.h"
#include "platform/files.h"
#include "platform/messages.h"

namespace kaltrovin {
namespace {

constexpr std::string_view kErrorPrefix = "kaltrovin: error: ";

}  // namespace

std::string CommandPlatform::ReadProfileString(const char* section, const char* key,
                                               const char* defaultText, const char* file) {
  return NativePlatform().ReadProfileString(section, key, defaultText, file);
}

void CommandPlatform::ShowError(const ErrorMessage& message) {
  std::string composed = ComposeMessage(message);
  if (composed == last_) {
    ++repeats_;
    return;
  }
  EndRepeats();
  // Set only after EndRepeats, which clears last_. Three equal messages print one line, then "...
  // and 2 more times" once a different one arrives.
  last_ = std::move(composed);
  PrintErrorLine(errors_, kErrorPrefix, message);
}

void CommandPlatform::EndRepeats() {
  if (repeats_ > 0) {
    Print(errors_, std::string(kErrorPrefix) + "... and " + GroupedCount(repeats_) + " more " +
                       (repeats_ == 1 ? "time" : "times") + "\n");
  }
  last_.reset();
  repeats_ = 0;
}

}  // namespace kaltrovin
