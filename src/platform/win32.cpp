// The platform on Windows: the system's profile reader and message box, and file identity by
// volume serial number and file index.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/files.h"
#include "platform/messages.h"
#include "platform/platform.h"

namespace kaltrovin {
namespace {

// The buffer a profile value is read into: 198 characters and the terminating zero.
constexpr DWORD kProfileBufferSize = kProfileValueLength + 1;

// The system reads the file anew for each key.
class Win32Profile final : public Profile {
 public:
  Win32Profile(const char* section, const char* file)
      : section_(section), file_(file ? std::optional<std::string>(file) : std::nullopt) {}

  // In the ANSI code page of Windows-1252 a character is a byte.
  std::string ReadString(const char* key, const char* defaultText,
                         std::size_t maxCharacters) override {
    char buffer[kProfileBufferSize] = "";
    GetPrivateProfileStringA(section_.c_str(), key, defaultText, buffer, kProfileBufferSize,
                             file_ ? file_->c_str() : nullptr);
    return std::string(buffer, std::min(std::strlen(buffer), maxCharacters));
  }

  // The system reads no file by a name of MAX_PATH characters or more.
  bool Readable() const override {
    return !file_ || (file_->size() < MAX_PATH && CanRead(file_->c_str()));
  }

 private:
  std::string section_;
  std::optional<std::string> file_;
};

class Win32Platform final : public Platform {
 public:
  std::shared_ptr<Profile> OpenProfile(const char* section, const char* file) override {
    return std::make_shared<Win32Profile>(section, file);
  }

  // No owner window and no caption: the box carries the system's default caption.
  void ShowError(const ErrorMessage& message) override {
    std::string text = ComposeMessage(message);
    MessageBoxA(nullptr, text.c_str(), nullptr, MB_ICONERROR);
  }
};

// At namespace scope: a function's static would bring the C++ runtime's guard for thread-safe
// initialisation, whose mutex is a semaphore that no unload closes.
Win32Platform nativePlatform;

}  // namespace

Platform& NativePlatform() {
  return nativePlatform;
}

// Through UTF-16, as the system converts between code pages; a character the ANSI code page lacks
// becomes its default character.
std::string TerminalText(std::string_view windows1252) {
  const int length = static_cast<int>(windows1252.size());
  std::wstring wide(windows1252.size(), L'\0');
  wide.resize(MultiByteToWideChar(1252, 0, windows1252.data(), length, wide.data(), length));
  const int wideLength = static_cast<int>(wide.size());
  std::string text(
      WideCharToMultiByte(CP_ACP, 0, wide.data(), wideLength, nullptr, 0, nullptr, nullptr), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.data(), wideLength, text.data(),
                      static_cast<int>(text.size()), nullptr, nullptr);
  return text;
}

// A name the system cannot make full stays as given.
std::string CommandLineProfilePath(const std::string& name) {
  std::string path(GetFullPathNameA(name.c_str(), 0, nullptr, nullptr), '\0');
  const DWORD length =
      GetFullPathNameA(name.c_str(), static_cast<DWORD>(path.size()), path.data(), nullptr);
  if (length == 0 || length >= path.size()) {
    return name;
  }
  path.resize(length);
  return path;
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
