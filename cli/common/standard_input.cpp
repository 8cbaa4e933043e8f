#include "cli/common/standard_input.h"

#include <sys/stat.h>

#include <algorithm>

#include "cli/common/command_platform.h"
#include "cli/common/memory_stream.h"

namespace kaltrovin {
namespace {

// The rest of standard input, read in binary mode; none where a read fails.
std::optional<std::string> ReadStandardInput() {
  UseBinaryMode(stdin);
  std::string text;
  char chunk[1 << 16];
  while (std::size_t n = std::fread(chunk, 1, sizeof chunk, stdin)) {
    text.append(chunk, n);
  }
  if (std::ferror(stdin)) {
    return std::nullopt;
  }
  return text;
}

}  // namespace

Input::Input(const std::string& name) {
  if (name != kStandardInput) {
    stream_.reset(OpenForReading(name.c_str()));
  } else if (std::optional<std::string> text = ReadStandardInput()) {
    text_ = std::move(*text);
    stream_ = ReadingStream(text_);
  }
}

bool StandardInputIsAFile() {
  struct stat status;
  return fstat(fileno(stdin), &status) == 0 && S_ISREG(status.st_mode);
}

std::optional<std::string> StandardInputTwice(const std::vector<std::string_view>& inputs) {
  if (std::count(inputs.begin(), inputs.end(), kStandardInput) > 1) {
    return "standard input ('-') can be read only once: it can stand for one input";
  }
  return std::nullopt;
}

}  // namespace kaltrovin
