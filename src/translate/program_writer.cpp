#include "translate/program_writer.h"

#include <cstring>

namespace kaltrovin {
namespace {

constexpr std::size_t kFlushSize = 64 * 1024;

}  // namespace

ProgramWriter::ProgramWriter(std::FILE* stream) : stream_(stream) {
  buffer_.reserve(kFlushSize + 1024);
}

void ProgramWriter::Write(std::string_view text) {
  const std::size_t start = buffer_.size();
  buffer_.append(text);
  FinishPiece(start);
}

void ProgramWriter::Write(const CompiledFormat& format, std::span<const FormatArg> args) {
  const std::size_t start = buffer_.size();
  format.AppendTo(buffer_, args);
  FinishPiece(start);
}

void ProgramWriter::FinishPiece(std::size_t start) {
  const char* piece = buffer_.data() + start;
  if (const void* zero = std::memchr(piece, '\0', buffer_.size() - start)) {
    buffer_.resize(static_cast<const char*>(zero) - buffer_.data());
  }
  const std::size_t lf = buffer_.find('\n', start);
  if (lf != std::string::npos && lf + 1 == buffer_.size()) {
    // The usual piece: one line feed, at its end.
    buffer_.back() = '\r';
    buffer_.push_back('\n');
  } else if (lf != std::string::npos) {
    std::string text = buffer_.substr(start);
    buffer_.resize(start);
    for (char c : text) {
      if (c == '\n') {
        buffer_.push_back('\r');
      }
      buffer_.push_back(c);
    }
  }
  if (buffer_.size() >= kFlushSize) {
    Drain();
  }
}

void ProgramWriter::Drain() {
  if (!buffer_.empty() &&
      std::fwrite(buffer_.data(), 1, buffer_.size(), stream_) != buffer_.size()) {
    failed_ = true;
  }
  buffer_.clear();
}

bool ProgramWriter::Flush() {
  Drain();
  if (std::fflush(stream_) != 0) {
    failed_ = true;
  }
  return !failed_;
}

}  // namespace kaltrovin
