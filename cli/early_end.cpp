#include "cli/early_end.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/files.h"

namespace kaltrovin {
namespace {

constexpr char kCtrlZ = 0x1A;
constexpr std::size_t kChunkSize = std::size_t{64} * 1024;

// The reading of a file in chunks: first up to its Ctrl-Z, then to the end of that line, then
// counting the lines that follow.
class EarlyEndScan {
 public:
  void Take(const char* begin, const char* end) {
    if (!ctrlZFound_) {
      const void* found = std::memchr(begin, kCtrlZ, static_cast<std::size_t>(end - begin));
      const char* ctrlZ = found ? static_cast<const char*>(found) : end;
      lineFeedsBefore_ += static_cast<std::size_t>(std::count(begin, ctrlZ, '\n'));
      if (ctrlZ == end) {
        return;
      }
      ctrlZFound_ = true;
      begin = ctrlZ + 1;
    }
    if (!ctrlZLineEnded_) {
      begin = std::find(begin, end, '\n');
      if (begin == end) {
        return;
      }
      ctrlZLineEnded_ = true;
      ++begin;
    }
    if (begin != end) {
      linesLeft_ += static_cast<std::size_t>(std::count(begin, end, '\n'));
      lastLineOpen_ = end[-1] != '\n';
    }
  }

  std::optional<EarlyEnd> Result() const {
    if (!ctrlZFound_) {
      return std::nullopt;
    }
    return EarlyEnd{lineFeedsBefore_ + 1, linesLeft_ + (lastLineOpen_ ? 1 : 0)};
  }

 private:
  bool ctrlZFound_ = false;
  bool ctrlZLineEnded_ = false;
  bool lastLineOpen_ = false;  // the input's last line has no line feed
  std::size_t lineFeedsBefore_ = 0;
  std::size_t linesLeft_ = 0;
};

}  // namespace

std::optional<EarlyEnd> FindEarlyEnd(const char* path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    return std::nullopt;  // opened again, a terminal or a named pipe would wait for more input
  }
  File file(OpenForReading(path));
  if (!file) {
    return std::nullopt;
  }
  std::vector<char> chunk(kChunkSize);
  EarlyEndScan scan;
  std::size_t read;
  while ((read = std::fread(chunk.data(), 1, chunk.size(), file.get())) > 0) {
    scan.Take(chunk.data(), chunk.data() + read);
  }
  return scan.Result();
}

}  // namespace kaltrovin
