#include "cli/common/early_end.h"

#include <algorithm>
#include <filesystem>
#include <string_view>

#include "platform/files.h"
#include "translate/line_reader.h"

namespace kaltrovin {
namespace {

// Follows the lines of bytes that come before the Ctrl-Z: their number, and the start of the
// last one.
void TakeBytesBefore(std::string_view bytes, EarlyEnd& here) {
  std::size_t lastBreak = bytes.rfind('\n');
  if (lastBreak != std::string_view::npos) {
    here.line += static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
    here.at = 0;
    here.text.clear();
    bytes.remove_prefix(lastBreak + 1);
  }
  here.at += bytes.size();
  here.text.append(bytes.substr(0, kMaxLineLength - std::min(here.text.size(), kMaxLineLength)));
}

}  // namespace

std::optional<EarlyEnd> FindEarlyEnd(std::FILE* stream) {
  std::rewind(stream);
  EarlyEnd here;
  here.line = 1;
  bool found = false;
  bool byteLine = false;     // the rest of the byte's line is being read
  bool partialLine = false;  // a line behind the byte's line has begun without its line feed
  char chunk[1 << 16];
  while (std::size_t n = std::fread(chunk, 1, sizeof chunk, stream)) {
    std::string_view bytes(chunk, n);
    if (!found) {
      const std::size_t at = bytes.find('\x1A');
      TakeBytesBefore(bytes.substr(0, at), here);
      if (at == std::string_view::npos) {
        continue;
      }
      found = true;
      byteLine = true;
      bytes.remove_prefix(at + 1);
    }
    if (byteLine) {
      const std::size_t end = bytes.find('\n');
      here.restOfLine =
          here.restOfLine || bytes.substr(0, end).find_first_not_of('\r') != std::string_view::npos;
      if (end == std::string_view::npos) {
        continue;
      }
      byteLine = false;
      bytes.remove_prefix(end + 1);
    }
    here.linesLeft += static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
    if (!bytes.empty()) {
      partialLine = bytes.back() != '\n';
    }
  }
  if (!found) {
    return std::nullopt;
  }
  here.linesLeft += partialLine ? 1 : 0;
  if (!here.text.empty() && here.text.back() == '\r') {
    here.text.pop_back();
  }
  return here;
}

std::optional<EarlyEnd> FindEarlyEnd(const char* path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    return std::nullopt;  // opened again, a terminal or a named pipe would wait for more input
  }
  File file(OpenForReading(path));
  if (!file) {
    return std::nullopt;
  }
  return FindEarlyEnd(file.get());
}

}  // namespace kaltrovin
