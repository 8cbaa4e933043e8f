// Progress of a long run on a terminal: after the first second, one line on standard error that
// says how far the run has come, rewritten in place at most four times a second and cleared at
// the end. Nothing where standard error is no terminal, so that logs and pipes stay clean.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace kaltrovin {

// The stream if it is a terminal (a console on Windows), else null.
std::FILE* TerminalOrNull(std::FILE* stream);

class Progress {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  // Tells of the input named on terminal (null: nothing is told), timed by clock.
  Progress(std::FILE* terminal, std::string_view input,
           Clock clock = std::chrono::steady_clock::now);
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;
  ~Progress() { End(); }

  // The holes read so far, up to the drill file's line; cheap enough for every hole.
  void Update(std::size_t holes, std::size_t line) {
    if (terminal_ && ++calls_ % kCallsPerLook == 0) {
      UpdateNow(holes, line);
    }
  }
  // The same for a caller that calls seldom (once per chunk of input): asks the clock each time.
  void UpdateNow(std::size_t holes, std::size_t line);
  // Clears the line, if one was shown, so that what follows starts on a clean line.
  void End();

 private:
  static constexpr std::size_t kCallsPerLook = 1024;  // the clock is asked this seldom

  std::FILE* terminal_;
  std::string input_;
  Clock clock_;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point shown_;  // when the line was last written
  std::size_t calls_ = 0;
  std::size_t width_ = 0;  // of the line shown; 0: none
};

}  // namespace kaltrovin
