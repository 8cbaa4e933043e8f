// What the host system provides to a run: profile values, the error box, and files.
// One implementation per platform (posix.cpp, win32.cpp); tests and the command bring their own
// Platform.
#pragma once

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

// The identity of an existing file, whatever the spelling of its name or the links to it.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};
std::optional<FileIdentity> IdentifyFile(const char* path);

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

// The error box of a terminal: prefix and the message as one line, its text in UTF-8 and the
// argument, a file name, the bytes it was given as; flushed at once.
void PrintErrorLine(std::FILE* stream, std::string_view prefix, const ErrorMessage& message);

}  // namespace kaltrovin
