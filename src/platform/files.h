// Files as the run and the command use them: binary streams, and the identity of a file.
// Defined per platform (posix.cpp, win32.cpp); ReadWholeFile, the same everywhere, in files.cpp.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kaltrovin {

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

// The whole content of a file, or none where it cannot be opened or a read fails.
std::optional<std::string> ReadWholeFile(const char* path);

// Removes the file if it is a regular one (never a device such as /dev/full, a pipe or a
// directory); whether it was removed.
bool RemoveRegularFile(const char* path);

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
