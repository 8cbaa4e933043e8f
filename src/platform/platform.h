// What the host system provides to a run: profile values and the error box. One implementation
// per platform (posix.cpp, win32.cpp); tests and the command bring their own Platform.
#pragma once

#include <string>
#include <string_view>

namespace kaltrovin {

// What a failure is about, so that a host such as the command can turn it into an exit status.
enum class Failure {
  FileAccess,  // a file could not be opened, or the target not be written completely
  ToolTable,   // a tool number of the tool table lies outside the table
};

// One message of the system: a Windows-1252 text with exactly one conversion ("%s" or "%d"),
// and the argument that replaces it, as bytes.
struct ErrorMessage {
  std::string_view text;
  std::string_view argument;
  Failure failure;
};

class Platform {
 public:
  virtual ~Platform() = default;

  // The contract of GetPrivateProfileStringA(section, key, defaultText, buffer, 199, file): the
  // value of the key in that section of the file, or defaultText where the file, the section or
  // the key is missing; either cut to at most 198 characters.
  virtual std::string ReadProfileString(const char* section, const char* key,
                                        const char* defaultText, const char* file) = 0;

  // Shows the message in a modal error box and returns once it is dismissed.
  virtual void ShowError(const ErrorMessage& message) = 0;
};

// The platform of this build, as the module uses it.
Platform& NativePlatform();

}  // namespace kaltrovin
