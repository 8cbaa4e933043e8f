// Line-by-line reading of a text input, with the text-mode rules applied by our own code so that
// every platform reads the same lines.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace kaltrovin {

// The most characters one line holds; the rest of a longer line is dropped.
inline constexpr std::size_t kMaxLineLength = 199;

class LineReader {
 public:
  explicit LineReader(std::FILE* stream);
  // The lines of a text in memory, which must outlive the reader: the same lines as a stream of
  // those bytes gives, read where they lie.
  explicit LineReader(std::string_view text);

  // Delivers the next line, without its line feed and without a carriage return right before it
  // (or at the very end of the input). A zero byte ends the line's text; a Ctrl-Z byte ends the
  // input. A final line without a line feed is a line like every other. Returns false at the end
  // of the input or when reading fails. The view stays valid until the next call.
  bool ReadLine(std::string_view& line);

  // Whether a read of the stream failed: the lines delivered are not all of the input.
  bool ReadFailed() const { return readFailed_; }
  // Whether a Ctrl-Z byte ended the input before the end of the stream.
  bool EndedAtCtrlZ() const { return endedAtCtrlZ_; }

  // About the line last delivered: how many characters it holds in the input before any cut
  // (without its line feed and the carriage return right before it), and whether a line feed
  // ended it (not so for a final line that runs to the end of the input).
  std::size_t LastLineLength() const { return lastLength_; }
  bool LastLineEnded() const { return lastEnded_; }

 private:
  bool Refill();
  // The rare line that does not lie whole in the buffer; out of line, so that the usual one needs
  // no registers saved.
  [[gnu::noinline]] bool ReadLongLine(std::string_view& line);
  void NoteLine(std::size_t rawLength, bool endsWithCr, bool ended) {
    lastLength_ = endsWithCr ? rawLength - 1 : rawLength;
    lastEnded_ = ended;
  }

  std::FILE* stream_;  // none: the text is read
  std::string_view text_;
  std::unique_ptr<char[]> buffer_;  // what is read of the stream
  const char* data_ = nullptr;      // the buffer, or the text
  std::size_t begin_ = 0;           // unread data is [begin_, end_) of data_
  std::size_t end_ = 0;
  bool inputEnded_ = false;
  bool readFailed_ = false;
  bool endedAtCtrlZ_ = false;
  bool holdsZero_ = false;  // the buffer holds a zero byte somewhere
  std::string longLine_;    // a line that does not lie whole in the buffer
  std::size_t lastLength_ = 0;
  bool lastEnded_ = false;
};

}  // namespace kaltrovin
