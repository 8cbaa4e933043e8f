/*
 * Draws and clears one status line by returning to the line's start and writing over it. UpdateNow
 * decides by the clock whether to draw; End blanks the line. Both rely on width_, the length of
 * the text now on the terminal, where 0 means that no line is shown.
 */
#include "cli/common/progress.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "cli/common/decimal_text.h"
#include "cli/common/text_output.h"
#include "cli/common/words.h"

namespace kaltrovin {
namespace {

constexpr std::chrono::milliseconds kQuiet{1000};    // a run this short tells nothing
constexpr std::chrono::milliseconds kInterval{250};  // between two writes of the line

}  // namespace

std::FILE* TerminalOrNull(std::FILE* stream) {
#ifdef _WIN32
  return _isatty(_fileno(stream)) ? stream : nullptr;
#else
  return isatty(fileno(stream)) ? stream : nullptr;
#endif
}

Progress::Progress(std::FILE* terminal, std::string_view input, Clock clock)
    : terminal_(terminal), input_(input), clock_(std::move(clock)) {
  if (terminal_) {
    start_ = clock_();
  }
}

void Progress::UpdateNow(std::size_t holes, std::size_t line) {
  if (!terminal_) {
    return;
  }
  const auto now = clock_();
  // With no line shown the interval is not asked for, so the first line after the quiet time, or
  // after End, appears at once.
  if (now - start_ < kQuiet || (width_ > 0 && now - shown_ < kInterval)) {
    return;
  }
  std::string text = "kaltrovin: " + input_ + ": " + GroupedCount(holes) + " " +
                     std::string(Agreeing(holes, "hole", "holes")) + " read, to line " +
                     GroupedCount(line);
  const std::size_t width = text.size();
  // If 40 columns were shown and the new text has 37, 3 spaces blank the tail; width_ then becomes
  // 37, as the tail is already empty.
  if (width < width_) {
    text.append(width_ - width, ' ');  // over the rest of a longer line before
  }
  WriteText(terminal_, "\r" + text);
  std::fflush(terminal_);
  width_ = width;
  shown_ = now;
}

void Progress::End() {
  if (width_ > 0) {
    WriteText(terminal_, "\r" + std::string(width_, ' ') + "\r");
    std::fflush(terminal_);
    // Makes a further End, such as the destructor's, write nothing.
    width_ = 0;
  }
}

}  // namespace kaltrovin
