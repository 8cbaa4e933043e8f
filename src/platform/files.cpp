// The file helpers that are the same on every platform.
#include <sys/stat.h>

#include "platform/files.h"

namespace kaltrovin {

std::optional<std::string> ReadWholeFile(const char* path) {
  File f(OpenForReading(path));
  if (!f) {
    return std::nullopt;
  }
  std::string content;
  // A regular file is read into room of its size: a large file is held once, not grown.
  struct stat st;
  if (::fstat(fileno(f.get()), &st) == 0 && S_ISREG(st.st_mode)) {
    content.reserve(static_cast<std::size_t>(st.st_size));
  }
  char chunk[16 * 1024];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f.get())) > 0) {
    content.append(chunk, n);
  }
  if (std::ferror(f.get())) {
    return std::nullopt;
  }
  return content;
}

}  // namespace kaltrovin
