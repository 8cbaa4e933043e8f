// Buffered writing of the drill program, every line feed as carriage return and line feed.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace kaltrovin {

class ProgramWriter {
 public:
  explicit ProgramWriter(std::FILE* stream);

  // Writes text up to its first zero byte, if any: a piece of the program is a zero-terminated
  // text.
  void Write(std::string_view text);

  // Hands everything to the stream; false if any write has failed.
  bool Flush();

 private:
  void Drain();

  std::FILE* stream_;
  std::string buffer_;
  bool failed_ = false;
};

}  // namespace kaltrovin
