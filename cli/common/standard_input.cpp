/*
 * Opens a named file directly, but reads standard input whole into memory first, so that it too
 * can be rewound.
 */
#include "cli/common/standard_input.h"

#include <sys/stat.h>

#include <algorithm>

#include "cli/common/input_file.h"
#include "cli/common/memory_stream.h"

namespace kaltrovin {

Input::Input(const std::string& name) {
  if (name != kStandardInput) {
    stream_.reset(OpenForReading(name.c_str()));
  } else if (InputContent content = ReadInputBytes(name, "input"); content.text) {
    // The text must be in its member before the stream is made, as the stream reads that storage.
    text_ = std::move(*content.text);
    stream_ = ReadingStream(text_);
  }
}

bool StandardInputIsAFile() {
  struct stat status;
  // A failed fstat counts as no file.
  return fstat(fileno(stdin), &status) == 0 && S_ISREG(status.st_mode);
}

std::optional<std::string> StandardInputTwice(const std::vector<std::string_view>& inputs) {
  if (std::count(inputs.begin(), inputs.end(), kStandardInput) > 1) {
    return "standard input ('-') can be read only once: it can stand for one input";
  }
  return std::nullopt;
}

}  // namespace kaltrovin
