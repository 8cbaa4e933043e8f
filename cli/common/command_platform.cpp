#include "cli/common/command_platform.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include <cerrno>
#include <cstring>

#include "cli/common/decimal_text.h"
#include "cli/common/text_output.h"
#include "cli/common/words.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/profile_reader.h"
#include "settings/drill_settings.h"

namespace kaltrovin {
namespace {

// What each of the module's German messages means, in English; '%s' is the message's argument.
struct Explanation {
  std::string_view moduleText;
  std::string_view english;
  bool systemReason;  // whether the system's reason for the failure follows
  // What the file named "-" is: the command reads standard input and writes standard output.
  std::string_view standardStream = {};
};

constexpr std::string_view kStandardInput = "(standard input)";
constexpr std::string_view kStandardOutput = "(standard output)";

constexpr Explanation kExplanations[] = {
    {kDrillFileNotOpened, "the drill file '%s' cannot be opened", true, kStandardInput},
    {kToolTableNotOpened, "the tool table '%s' cannot be opened", true, kStandardInput},
    {kTargetNotOpened, "the program '%s' cannot be opened for writing", true, kStandardOutput},
    {kTargetIncomplete, "the program '%s' could not be written completely", true, kStandardOutput},
    {kDrillFileNotRead, "the drill file '%s' could not be read completely", true, kStandardInput},
    {kToolTableNotRead, "the tool table '%s' could not be read completely", true, kStandardInput},
    {kTooManyDiameters,
     "a tool of the tool table lies beyond the module's T1 to T%s: its line is left out", false},
};

// The English of an explanation for the message's argument: a file named "-" is the standard
// stream, said as such rather than quoted.
std::string EnglishOf(const Explanation& explanation, const ErrorMessage& message) {
  if (message.argument != "-" || explanation.standardStream.empty()) {
    return ComposeMessage({explanation.english, message.argument, message.failure});
  }
  std::string english(explanation.english);
  english.replace(english.find("'%s'"), 4, "%s");
  return ComposeMessage({english, explanation.standardStream, message.failure});
}

// The note that follows a German message of the module: the message in English, with the file
// name and the system's reason (error), if one was given; none for the command's own messages.
std::optional<std::string> EnglishNote(const ErrorMessage& message, int error) {
  for (const Explanation& explanation : kExplanations) {
    if (message.text != explanation.moduleText) {
      continue;
    }
    std::string note = EnglishOf(explanation, message);
    if (explanation.systemReason && error != 0) {
      note += ": ";
      note += std::strerror(error);
    }
    return std::string(kNotePrefix) + note + "\n";
  }
  return std::nullopt;
}

}  // namespace

void UseBinaryMode([[maybe_unused]] std::FILE* stream) {
#ifdef _WIN32
  _setmode(_fileno(stream), _O_BINARY);
#endif
}

bool CommandPlatform::ReadSettingsOnce(const char* file) {
  // Without a file every key takes its default: Windows would read its win.ini.
  settings_ = file ? NativePlatform().OpenProfile(kDrillSection, file)
                   : std::make_shared<KeptProfile>(std::nullopt, kDrillSection);
  return !file || settings_->Readable();
}

std::shared_ptr<Profile> CommandPlatform::OpenProfile(const char* section, const char* file) {
  return settings_ ? settings_ : NativePlatform().OpenProfile(section, file);
}

void CommandPlatform::ShowError(const ErrorMessage& message) {
  const int error = errno;  // the reason of the failure, which called this at once
  if (progress_) {
    progress_->End();
  }
  std::string composed = ComposeMessage(message);
  if (composed == last_) {
    ++repeats_;
    return;
  }
  EndRepeats();
  last_ = std::move(composed);
  std::string text =
      std::string(kErrorPrefix) +
      ComposeMessage({TerminalText(message.text), message.argument, message.failure}) + "\n" +
      EnglishNote(message, error).value_or("");
  WriteText(errors_, text);
  std::fflush(errors_);
}

void CommandPlatform::EndRepeats() {
  if (repeats_ > 0) {
    WriteText(errors_, std::string(kErrorPrefix) + "... and " + GroupedCount(repeats_) + " more " +
                           (repeats_ == 1 ? "time" : "times") + "\n");
  }
  last_.reset();
  repeats_ = 0;
}

}  // namespace kaltrovin
