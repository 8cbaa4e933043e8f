// Temporary files for tests.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kaltrovin::test {

// A fresh directory, removed with everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The full name of a file in the directory.
  std::string File(std::string_view name) const;
  // Writes bytes to a file in the directory and returns its full name.
  std::string Write(std::string_view name, std::string_view bytes) const;

 private:
  std::filesystem::path path_;
};

// The bytes of a file, or "<missing>" where it does not exist.
std::string ReadBytes(const std::string& path);

}  // namespace kaltrovin::test
