/*
 * Gives each test a directory of its own and moves raw bytes in and out of it, in binary mode so
 * that line ends stay as written.
 */
#include "support/test_files.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace kaltrovin::test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kaltrovin-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so path_ may be taken from pattern only afterwards.
  if (!mkdtemp(pattern.data())) {
    throw std::runtime_error("mkdtemp failed");
  }
  path_ = pattern;
}

TempDir::~TempDir() {
  // Taking an error code keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::File(std::string_view name) const {
  return (path_ / name).string();
}

std::string TempDir::Write(std::string_view name, std::string_view bytes) const {
  std::string file = File(name);
  // The unnamed stream closes at the end of this statement, so the bytes are written out before
  // the caller gets the name.
  std::ofstream(file, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return file;
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return "<missing>";
  }
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace kaltrovin::test
