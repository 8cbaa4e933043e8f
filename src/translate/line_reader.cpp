#include "translate/line_reader.h"

#include <cstring>

namespace kaltrovin {
namespace {

constexpr std::size_t kBufferSize = std::size_t{64} * 1024;
constexpr char kCtrlZ = 0x1A;
// A line's first kMaxLineLength + 1 raw bytes decide its text: the extra byte may be the carriage
// return that ends it.
constexpr std::size_t kRawLineLength = kMaxLineLength + 1;

std::string_view LineText(std::string_view raw, bool complete, bool mayHoldZero) {
  if (complete && !raw.empty() && raw.back() == '\r') {
    raw.remove_suffix(1);
  }
  return raw.substr(0, std::min(mayHoldZero ? raw.find('\0') : raw.size(), kMaxLineLength));
}

}  // namespace

LineReader::LineReader(std::FILE* stream)
    : stream_(stream),
      buffer_(std::make_unique_for_overwrite<char[]>(kBufferSize)),
      data_(buffer_.get()) {}

LineReader::LineReader(std::string_view text) : stream_(nullptr), text_(text), data_(text.data()) {}

bool LineReader::Refill() {
  if (inputEnded_) {
    return false;
  }
  begin_ = 0;
  if (stream_ == nullptr) {
    end_ = text_.size();  // the whole text at once: it ends there
    inputEnded_ = true;
  } else {
    end_ = std::fread(buffer_.get(), 1, kBufferSize, stream_);
    if (end_ < kBufferSize && std::ferror(stream_)) {
      // What a failing read delivered may end anywhere, even inside a line: none of it is used.
      readFailed_ = inputEnded_ = true;
      end_ = 0;
      return false;
    }
  }
  if (end_ == 0) {
    return false;
  }
  if (const void* ctrlZ = std::memchr(data_, kCtrlZ, end_)) {
    end_ = static_cast<std::size_t>(static_cast<const char*>(ctrlZ) - data_);
    inputEnded_ = endedAtCtrlZ_ = true;
  }
  holdsZero_ = std::memchr(data_, '\0', end_) != nullptr;
  return end_ != 0;
}

bool LineReader::ReadLine(std::string_view& line) {
  if (begin_ == end_ && !Refill()) {
    return false;
  }
  const char* data = data_;
  if (const void* lf = std::memchr(data + begin_, '\n', end_ - begin_)) {
    std::size_t lineEnd = static_cast<std::size_t>(static_cast<const char*>(lf) - data);
    std::string_view raw(data + begin_, lineEnd - begin_);
    begin_ = lineEnd + 1;
    const bool endsWithCr = !raw.empty() && raw.back() == '\r';
    NoteLine(raw.size(), endsWithCr, true);
    // The usual line: short, in a buffer without zero bytes, so only its carriage return goes.
    line = lastLength_ <= kMaxLineLength && !holdsZero_
               ? raw.substr(0, lastLength_)
               : LineText(raw, raw.size() <= kRawLineLength, holdsZero_);
    return true;
  }
  return ReadLongLine(line);
}

bool LineReader::ReadLongLine(std::string_view& line) {
  // The line runs past the buffer: keep its first raw bytes and skip the rest up to the line feed.
  const char* data = data_;
  longLine_.clear();
  std::size_t rawLength = 0;
  bool endsWithCr = false;
  bool ended = false;
  for (;;) {
    const char* chunk = data + begin_;
    std::size_t chunkLength = end_ - begin_;
    const void* lf = std::memchr(chunk, '\n', chunkLength);
    std::size_t taken =
        lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - chunk) : chunkLength;
    longLine_.append(chunk, std::min(taken, kRawLineLength - longLine_.size()));
    rawLength += taken;
    if (taken != 0) {
      endsWithCr = chunk[taken - 1] == '\r';
    }
    begin_ += lf ? taken + 1 : taken;
    ended = lf != nullptr;
    if (ended || !Refill()) {
      break;
    }
  }
  if (readFailed_) {
    return false;  // the line's rest was never read: it is no line of the input
  }
  line = LineText(longLine_, rawLength <= kRawLineLength, true);
  NoteLine(rawLength, endsWithCr, ended);
  return true;
}

}  // namespace kaltrovin
