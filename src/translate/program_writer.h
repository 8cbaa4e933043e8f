// Buffered writing of the drill program, every line feed as carriage return and line feed.
#pragma once

#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#include "format/format.h"

namespace kaltrovin {

class ProgramWriter {
 public:
  explicit ProgramWriter(std::FILE* stream);

  // Writes text up to its first zero byte, if any: a piece of the program is a zero-terminated
  // text.
  void Write(std::string_view text);
  // Writes the format's text for args, by the same rule. Inline: every line is one of these.
  void Write(const CompiledFormat& format, std::span<const FormatArg> args) {
    char* plainEnd;
    char* end = format.Write(Room(format.MaxLength(args)), args, plainEnd);
    FinishPiece(plainEnd, end);
  }

  // Hands everything to the stream; false if any write has failed.
  bool Flush();

 private:
  // Where a piece of at most length characters goes, with room for it to grow to twice that
  // when each of them is a line feed.
  char* Room(std::size_t length) {
    if (buffer_.size() - used_ < 2 * length) {
      MakeRoom(2 * length);
    }
    return buffer_.data() + used_;
  }
  // Hands the program on, and grows the buffer where it is smaller than room.
  void MakeRoom(std::size_t room);
  // Makes the piece written at Room, which ends at end and holds neither a line feed nor a zero
  // byte before plainEnd, what the program holds: cut at its first zero byte, every line feed as
  // CR LF.
  void FinishPiece(char* plainEnd, char* end) {
    if (end - plainEnd == 1 && *plainEnd == '\n') {
      // The usual piece, a line whose one line feed is the %c at its end: taken here, inline.
      *plainEnd = '\r';
      *end = '\n';
      used_ = end + 1 - buffer_.data();
    } else {
      FinishAnyPiece(plainEnd, end);
    }
  }
  // FinishPiece for any piece: several line feeds, zero bytes, long texts.
  void FinishAnyPiece(char* plainEnd, char* end);
  void Drain();

  std::FILE* stream_;
  std::string buffer_;  // its first used_ characters are the program not yet handed on
  std::size_t used_ = 0;
  bool failed_ = false;
};

}  // namespace kaltrovin
