#include "translate/program_writer.h"

namespace kaltrovin {
namespace {

constexpr std::size_t kFlushSize = 64 * 1024;

}  // namespace

ProgramWriter::ProgramWriter(std::FILE* stream) : stream_(stream) {
  buffer_.reserve(kFlushSize + 1024);
}

void ProgramWriter::Write(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  while (!text.empty()) {
    std::size_t lf = text.find('\n');
    if (lf == std::string_view::npos) {
      buffer_.append(text);
      break;
    }
    buffer_.append(text.data(), lf);
    buffer_.append("\r\n", 2);
    text.remove_prefix(lf + 1);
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
