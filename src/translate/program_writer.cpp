#include "translate/program_writer.h"

#include <algorithm>

namespace kaltrovin {
namespace {

constexpr std::size_t kBufferSize = std::size_t{64} * 1024;

// Turns every line feed of [first, last) into CR LF, in place, from the back; the room behind
// last takes the text's growth. Returns the new end.
char* ExpandLineFeeds(char* first, char* last) {
  char* out = last + std::count(first, last, '\n');
  char* const end = out;
  while (last != first) {
    const char c = *--last;
    *--out = c;
    if (c == '\n') {
      *--out = '\r';
    }
  }
  return end;
}

}  // namespace

ProgramWriter::ProgramWriter(std::FILE* stream) : stream_(stream), buffer_(kBufferSize, '\0') {}

void ProgramWriter::Write(std::string_view text) {
  char* start = Room(text.size());
  FinishPiece(start, std::copy(text.begin(), text.end(), start));
}

void ProgramWriter::MakeRoom(std::size_t room) {
  Drain();
  buffer_.resize(std::max(buffer_.size(), room));
}

void ProgramWriter::FinishAnyPiece(char* plainEnd, char* end) {
  end = std::find(plainEnd, end, '\0');
  char* lf = std::find(plainEnd, end, '\n');
  if (lf + 1 == end) {
    // The usual piece: one line feed, at its end.
    *lf = '\r';
    *end++ = '\n';
  } else if (lf != end) {
    end = ExpandLineFeeds(lf, end);
  }
  used_ = end - buffer_.data();
}

void ProgramWriter::Drain() {
  if (used_ != 0 && std::fwrite(buffer_.data(), 1, used_, stream_) != used_) {
    failed_ = true;
  }
  used_ = 0;
}

bool ProgramWriter::Flush() {
  Drain();
  if (std::fflush(stream_) != 0) {
    failed_ = true;
  }
  return !failed_;
}

}  // namespace kaltrovin
