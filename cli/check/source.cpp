/*
 * Searches a stream for its first 0x1A byte (Ctrl-Z) and reports where it stands and what lies
 * behind it, or nothing where there is none. The search rewinds first and reads on to the end, so
 * whoever reads the stream next must reposition it.
 */
#include "cli/check/source.h"

namespace kaltrovin::check {

std::optional<EarlyEnd> FindEarlyEnd(std::FILE* stream) {
  std::rewind(stream);
  enum class Phase { BeforeByte, ByteLine, LinesBehind } phase = Phase::BeforeByte;
  EarlyEnd here;
  here.line = 1;
  bool partialLine = false;  // a line behind the byte's line has begun without its line feed
  char chunk[1 << 16];
  while (std::size_t n = std::fread(chunk, 1, sizeof chunk, stream)) {
    for (std::size_t i = 0; i < n; ++i) {
      const char c = chunk[i];
      switch (phase) {
        case Phase::BeforeByte:
          if (c == '\x1A') {
            phase = Phase::ByteLine;
          } else if (c == '\n') {
            ++here.line;
            here.at = 0;
            here.text.clear();
          } else {
            if (here.text.size() < kMaxLineLength) {
              here.text += c;
            }
            // Counts on where text is full, so at can exceed text's length.
            ++here.at;
          }
          break;
        case Phase::ByteLine:
          if (c == '\n') {
            phase = Phase::LinesBehind;
          } else if (c != '\r') {
            here.restOfLine = true;
          }
          break;
        case Phase::LinesBehind:
          if (c == '\n') {
            ++here.linesLeft;
          }
          partialLine = c != '\n';
          break;
      }
    }
  }
  if (phase == Phase::BeforeByte) {
    return std::nullopt;
  }
  // With "cd\nef\ngh" behind the byte, "cd" sets restOfLine, "ef" counts at its line feed and "gh"
  // here: linesLeft is 2.
  here.linesLeft += partialLine ? 1 : 0;
  if (!here.text.empty() && here.text.back() == '\r') {
    here.text.pop_back();
  }
  return here;
}

}  // namespace kaltrovin::check
