// Runs the built `kaltrovin` command as a user would, in a directory of the test's choosing.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kaltrovin::test {

struct CommandResult {
  int status;  // the exit status; -1 if the command did not exit normally
  std::string out;
  std::string err;
};

// What the command runs under beyond its arguments.
struct CommandSetting {
  // Variables added to the environment ("LD_PRELOAD=..."), in the child only.
  std::vector<std::string> environment;
  // The largest file the command may write, in bytes (a write beyond fails as on a full disk,
  // with EFBIG); 0: no limit.
  std::size_t fileSizeLimit = 0;
  // The most address space the command may take, in bytes (beyond, allocations fail); 0: no
  // limit. Not under AddressSanitizer, whose shadow memory needs more.
  std::size_t memoryLimit = 0;
  // A file that standard input reads instead of the pipe (as "kaltrovin ... < FILE"); "": the
  // pipe.
  std::string standardInput = {};
};

// Runs the command with args in dir, with input on its standard input (at most a pipe's
// buffer, 64 KiB). Standard output goes to the file standardOutput where one is named (such as
// /dev/full), and is then not captured.
CommandResult RunCommand(const std::vector<std::string>& args, const std::filesystem::path& dir,
                         std::string_view input = {}, const std::string& standardOutput = {},
                         const CommandSetting& setting = {});

// Starts the command with args in dir, its standard error dropped, without waiting for it;
// returns its process id, or -1.
int StartCommand(const std::vector<std::string>& args, const std::filesystem::path& dir);

}  // namespace kaltrovin::test
