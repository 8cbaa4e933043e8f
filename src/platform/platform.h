// What the host system provides to a run: profile values, the error box, and files.
// One implementation per platform (posix.cpp, win32.cpp); tests and the command bring their own
// Platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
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

// The identity of an existing file, whatever the spelling of its name or the links to it.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};
std::optional<FileIdentity> IdentifyFile(const char* path);

// The name under which the platform's profile reader finds the file that a command line means by
// name: on Windows its full path, as the system looks for a bare name in the Windows directory;
// elsewhere the name as given.
std::string CommandLineProfilePath(const std::string& name);

// Binary streams. Reading fails for a directory, as it does on Windows.
std::FILE* OpenForReading(const char* path);
std::FILE* OpenForWriting(const char* path);

// A stream that closes itself.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Whether the file exists and can be opened for reading.
inline bool CanRead(const char* path) {
  return File(OpenForReading(path)) != nullptr;
}

// Writes the text to the stream as it stands; whether all of it was written.
inline bool Print(std::FILE* stream, std::string_view text) {
  return std::fwrite(text.data(), 1, text.size(), stream) == text.size();
}

}  // namespace kaltrovin

namespace kaltrovin {

// The message's text with its one conversion replaced by the argument, in Windows-1252.
std::string ComposeMessage(const ErrorMessage& message);

// The error box of a terminal: prefix and the message as one line, its text in the terminal's
// encoding (TerminalText) and the argument, a file name, the bytes it was given as; flushed at
// once.
void PrintErrorLine(std::FILE* stream, std::string_view prefix, const ErrorMessage& message);

// A Windows-1252 text of the system in the encoding that this platform's terminals show: UTF-8
// on POSIX, the ANSI code page on Windows (the code page of the file names a message quotes).
std::string TerminalText(std::string_view windows1252);

}  // namespace kaltrovin
