// "-" for standard input wherever a command reads a file named on its command line.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace kaltrovin {

// The input name that stands for standard input.
inline constexpr std::string_view kStandardInput = "-";

// An input named on the command line, which can be read again from its start (std::rewind):
// a file, or standard input ("-") read whole into memory.
class Input {
 public:
  explicit Input(const std::string& name);
  Input(const Input&) = delete;  // the stream reads text_ where it lies
  Input& operator=(const Input&) = delete;
  // Null where the input cannot be read.
  std::FILE* get() const { return stream_.get(); }
  explicit operator bool() const { return stream_ != nullptr; }

 private:
  std::string text_;  // standard input, which the stream reads
  File stream_;
};

// Whether standard input is a regular file (as in "kaltrovin ... < FILE"), which can be read
// again, unlike a pipe or a terminal.
bool StandardInputIsAFile();

// The usage error where more than one of the inputs is standard input, which can be read once.
std::optional<std::string> StandardInputTwice(const std::vector<std::string_view>& inputs);

}  // namespace kaltrovin
