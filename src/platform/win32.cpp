// The platform on Windows: the system's profile reader and message box, and file identity by
// volume serial number and file index.
#include <windows.h>

#include <cstring>

#include "platform/files.h"
#include "platform/messages.h"
#include "platform/platform.h"

namespace kaltrovin {
namespace {

// The buffer a profile value is read into: 198 characters and the terminating zero.
constexpr DWORD kProfileBufferSize = 199;

class Win32Platform final : public Platform {
 public:
  std::string ReadProfileString(const char* section, const char* key, const char* defaultText,
                                const char* file) override {
    char buffer[kProfileBufferSize] = "";
    GetPrivateProfileStringA(section, key, defaultText, buffer, kProfileBufferSize, file);
    return std::string(buffer, std::strlen(buffer));
  }

  // No owner window and no caption: the box carries the system's default caption.
  void ShowError(const ErrorMessage& message) override {
    std::string text = ComposeMessage(message);
    MessageBoxA(nullptr, text.c_str(), nullptr, MB_ICONERROR);
  }
};

}  // namespace

Platform& NativePlatform() {
  static Win32Platform platform;
  return platform;
}

std::optional<FileIdentity> IdentifyFile(const char* path) {
  if (!path) {
    return std::nullopt;
  }
  // No access rights asked and every sharing allowed: this opens files that others hold open,
  // and directories too (backup semantics).
  HANDLE file = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return std::nullopt;
  }
  BY_HANDLE_FILE_INFORMATION info;
  const bool known = GetFileInformationByHandle(file, &info) != 0;
  CloseHandle(file);
  if (!known) {
    return std::nullopt;
  }
  return FileIdentity{info.dwVolumeSerialNumber,
                      (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

// The C runtime refuses to open a directory, so reading needs no check of its own.
std::FILE* OpenForReading(const char* path) {
  return std::fopen(path, "rb");
}

std::FILE* OpenForWriting(const char* path) {
  return std::fopen(path, "wb");
}

bool RemoveRegularFile(const char* path) {
  // A device name such as NUL or CON has no file attributes of a file on disk.
  const DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0 &&
         DeleteFileA(path) != 0;
}

}  // namespace kaltrovin
