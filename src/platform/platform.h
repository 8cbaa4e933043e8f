// What the host system provides to a run: profile values and the error box. One implementation
// per platform (posix.cpp, win32.cpp); tests and the command bring their own Platform.
#pragma once

#include <cstddef>
#include <memory>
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

// One section of one profile file, as a run reads its keys: asked for once per run, then for each
// key.
class Profile {
 public:
  virtual ~Profile() = default;

  // The contract of GetPrivateProfileStringA(section, key, defaultText, buffer, 199, file): the
  // value of the key in the section, or defaultText where the file, the section or the key is
  // missing, or the key has no value; either cut to at most maxCharacters characters, and never
  // to more than kProfileValueLength.
  virtual std::string ReadString(const char* key, const char* defaultText,
                                 std::size_t maxCharacters) = 0;

  // Whether the file could be read. One that cannot be read gives every key its default.
  virtual bool Readable() const = 0;
};

// What GetPrivateProfileStringA can place in a buffer of 199 bytes.
inline constexpr std::size_t kProfileValueLength = 198;

class Platform {
 public:
  virtual ~Platform() = default;

  // The section of the profile file that a run reads its settings from; a null file means what
  // it means to GetPrivateProfileStringA (on POSIX: no file).
  virtual std::shared_ptr<Profile> OpenProfile(const char* section, const char* file) = 0;

  // Shows the message in a modal error box and returns once it is dismissed.
  virtual void ShowError(const ErrorMessage& message) = 0;
};

// The platform of this build, as the module uses it.
Platform& NativePlatform();

}  // namespace kaltrovin
