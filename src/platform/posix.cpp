// The platform on POSIX systems: our own profile reader, and the error box as a line on
// standard error.
#include <sys/stat.h>

#include "platform/files.h"
#include "platform/messages.h"
#include "platform/platform.h"
#include "platform/profile_reader.h"

namespace kaltrovin {
namespace {

// What GetPrivateProfileStringA can place in a buffer of 199 bytes.
constexpr std::size_t kProfileValueLength = 198;

std::optional<std::string> ReadWholeFile(const char* path) {
  File f(OpenForReading(path));
  if (!f) {
    return std::nullopt;
  }
  std::string content;
  char chunk[16 * 1024];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f.get())) > 0) {
    content.append(chunk, n);
  }
  return content;
}

class PosixPlatform final : public Platform {
 public:
  std::string ReadProfileString(const char* section, const char* key, const char* defaultText,
                                const char* file) override {
    std::optional<std::string> value;
    if (std::optional<std::string> content = file ? ReadWholeFile(file) : std::nullopt) {
      value = FindProfileValue(*content, section, key);
    }
    std::string text = value ? std::move(*value) : std::string(defaultText);
    text.resize(std::min(text.size(), kProfileValueLength));
    return text;
  }

  void ShowError(const ErrorMessage& message) override { PrintErrorLine(stderr, "", message); }
};

}  // namespace

Platform& NativePlatform() {
  static PosixPlatform platform;
  return platform;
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
  if (f && (::fstat(fileno(f.get()), &st) != 0 || S_ISDIR(st.st_mode))) {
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
