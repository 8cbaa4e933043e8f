/*
 * Runs a command in a child process and hands back what it did. One path forks, feeds a pipe,
 * sends the output to files, waits, and reads those files once the child has ended; the other
 * spawns the command and returns at once with its process id. Both build the argument array from
 * copies that stay alive through the launch. Changes to directory, descriptors, environment and
 * limits happen in the child, so the test process keeps its own.
 */
#include "run_command.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include "support/test_files.h"

extern char** environ;

namespace kaltrovin::test {
namespace {

// In the child: makes fd the file name, opened with flags.
void Redirect(int fd, const std::string& file, int flags) {
  int opened = open(file.c_str(), flags, 0600);
  if (opened < 0 || dup2(opened, fd) < 0) {
    // _exit skips the exit handlers and stdio buffers the child inherited from the test process.
    _exit(126);
  }
  close(opened);
}

// In the child: the setting's environment and limits.
void Apply(const CommandSetting& setting) {
  for (const std::string& variable : setting.environment) {
    // putenv keeps the pointer itself, so the string must live until execv, as the child's copy of
    // setting does.
    putenv(const_cast<char*>(variable.c_str()));
  }
  if (setting.fileSizeLimit > 0) {
    const rlimit limit{setting.fileSizeLimit, setting.fileSizeLimit};
    // A write beyond the limit then fails with EFBIG instead of ending the process.
    if (signal(SIGXFSZ, SIG_IGN) == SIG_ERR || setrlimit(RLIMIT_FSIZE, &limit) != 0) {
      _exit(126);
    }
  }
  if (setting.memoryLimit > 0) {
    const rlimit limit{setting.memoryLimit, setting.memoryLimit};
    if (setrlimit(RLIMIT_AS, &limit) != 0) {
      _exit(126);
    }
  }
}

// The command's argv for args: pointers into copies, which must outlive it.
std::vector<char*> Argv(std::vector<std::string>& copies) {
  std::vector<char*> argv;
  for (std::string& arg : copies) {
    argv.push_back(arg.data());
  }
  // execv and posix_spawn find the end of the arguments by this null pointer.
  argv.push_back(nullptr);
  return argv;
}

}  // namespace

int StartCommand(const std::vector<std::string>& args, const std::filesystem::path& dir) {
  std::vector<std::string> copies = {KALTROVIN_COMMAND_PATH};
  copies.insert(copies.end(), args.begin(), args.end());
  std::vector<char*> argv = Argv(copies);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t child = -1;
  // posix_spawn returns an error number, not -1, and may leave child unspecified on failure.
  if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
    child = -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  return child;
}

CommandResult RunCommand(const std::vector<std::string>& args, const std::filesystem::path& dir,
                         std::string_view input, const std::string& standardOutput,
                         const CommandSetting& setting) {
  TempDir capture;
  std::string out = standardOutput.empty() ? capture.File("out") : standardOutput;
  std::string err = capture.File("err");
  std::vector<std::string> copies = {KALTROVIN_COMMAND_PATH};
  copies.insert(copies.end(), args.begin(), args.end());
  std::vector<char*> argv = Argv(copies);

  // Standard input is a pipe, as in "producer | kaltrovin": a file named /dev/stdin yields its
  // content once.
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) {
    return {-1, "", "pipe failed"};
  }
  pid_t child = fork();
  if (child == 0) {
    // The directory changes first, so relative names in the redirections below are looked up in
    // dir.
    if (chdir(dir.c_str()) != 0 || dup2(pipeEnds[0], 0) < 0) {
      _exit(126);
    }
    close(pipeEnds[0]);
    // If the child kept this write end open, a command reading to the end of its input would wait
    // forever.
    close(pipeEnds[1]);
    if (!setting.standardInput.empty()) {
      Redirect(0, setting.standardInput, O_RDONLY);
    }
    Redirect(1, out, O_WRONLY | O_CREAT | O_TRUNC);
    Redirect(2, err, O_WRONLY | O_CREAT | O_TRUNC);
    Apply(setting);
    // execv returns only on failure: 127 then means not started, 126 a failed setup step.
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(pipeEnds[0]);
  bool fed = write(pipeEnds[1], input.data(), input.size()) == static_cast<ssize_t>(input.size());
  close(pipeEnds[1]);
  int status = 0;
  waitpid(child, &status, 0);
  // A short write or death by a signal gives -1.
  int exitStatus = fed && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return {exitStatus, standardOutput.empty() ? ReadBytes(out) : "", ReadBytes(err)};
}

}  // namespace kaltrovin::test
