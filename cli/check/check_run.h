// The diagnosis behind `kaltrovin check`, with its output streams as arguments, and its inputs
// read from files or, for the fuzzer, from memory.
#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/check/report.h"
#include "cli/common/exit_status.h"
#include "cli/common/input_file.h"
#include "excellon/excellon.h"
#include "platform/files.h"

namespace kaltrovin::check {

struct CheckOptions {
  std::optional<std::string> tools;
  std::optional<std::string> settings;
  OutputFormat format = OutputFormat::Text;
  bool help = false;
  bool list = false;
  bool verbose = false;
  bool strict = false;
  std::size_t maxHoles = excellon::kDefaultMaxHoles;
  std::vector<std::string> drillFiles;
};

// Where check reads the inputs that the options name.
class CheckSource {
 public:
  virtual ~CheckSource() = default;
  // The input's bytes, or why not; what names it in the failure ("drill file").
  virtual InputContent Read(const std::string& name, std::string_view what) const = 0;
  // A stream over the input from its start, read ahead of its turn; none where it could then not
  // be read in its turn (a pipe, a terminal) or cannot be opened.
  virtual File ReadAhead(const std::string& name) const = 0;
};

// args are the arguments behind "check". Findings go to out, errors and usage to err; returns
// the exit status.
int RunCheck(const std::vector<std::string_view>& args, std::FILE* out, std::FILE* err);

// The check of the inputs the options name (neither help nor the list), read from source.
int RunCheck(const CheckOptions& options, const CheckSource& source, std::FILE* out,
             std::FILE* err);

}  // namespace kaltrovin::check
