// The platform on POSIX systems: our own profile reader, and the error box as a line on
// standard error.
#include <sys/stat.h>

#include <cerrno>

#include "platform/files.h"
#include "platform/messages.h"
#include "platform/platform.h"
#include "platform/profile_reader.h"
#include "text/cp1252.h"

namespace kaltrovin {
namespace {

class PosixPlatform final : public Platform {
 public:
  // The file is read once, here; a file that can be read only once (a pipe) serves every key.
  std::shared_ptr<Profile> OpenProfile(const char* section, const char* file) override {
    std::optional<std::string> content = file ? ReadWholeFile(file) : std::nullopt;
    return std::make_shared<KeptProfile>(content, section);
  }

  void ShowError(const ErrorMessage& message) override { PrintErrorLine(stderr, "", message); }
};

}  // namespace

Platform& NativePlatform() {
  static PosixPlatform platform;
  return platform;
}

std::string TerminalText(std::string_view windows1252) {
  return Cp1252ToUtf8(windows1252);
}

std::string CommandLineProfilePath(const std::string& name) {
  return name;
}

std::optional<FileIdentity> IdentifyFile(const char* path) {
  struct stat st;
  if (!path || ::stat(path, &st) != 0) {
    return std::nullopt;
  }
  return FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

std::FILE* OpenForReading(const char* path) {
  File f(std::fopen(path, "rb"));
  struct stat st;
  if (f && ::fstat(fileno(f.get()), &st) != 0) {
    return nullptr;
  }
  if (f && S_ISDIR(st.st_mode)) {
    errno = EISDIR;  // the reason a caller may tell
    return nullptr;
  }
  return f.release();
}

std::FILE* OpenForWriting(const char* path) {
  return std::fopen(path, "wb");
}

bool RemoveRegularFile(const char* path) {
  struct stat st;
  return ::lstat(path, &st) == 0 && S_ISREG(st.st_mode) && std::remove(path) == 0;
}

}  // namespace kaltrovin
