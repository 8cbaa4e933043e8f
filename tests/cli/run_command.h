// Runs the built `kaltrovin` command as a user would, in a directory of the test's choosing.
#pragma once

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

// Runs the command with args in dir, with input on its standard input (at most a pipe's
// buffer, 64 KiB), or the file standardInput where one is named (as "kaltrovin ... < FILE").
// Standard output goes to the file standardOutput where one is named (such as /dev/full), and is
// then not captured.
CommandResult RunCommand(const std::vector<std::string>& args, const std::filesystem::path& dir,
                         std::string_view input = {}, const std::string& standardOutput = {},
                         const std::string& standardInput = {});

}  // namespace kaltrovin::test
