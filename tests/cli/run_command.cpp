#include "run_command.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/test_files.h"

namespace kaltrovin::test {
namespace {

// In the child: makes fd the file name, opened with flags.
void Redirect(int fd, const std::string& file, int flags) {
  int opened = open(file.c_str(), flags, 0600);
  if (opened < 0 || dup2(opened, fd) < 0) {
    _exit(126);
  }
  close(opened);
}

}  // namespace

CommandResult RunCommand(const std::vector<std::string>& args, const std::filesystem::path& dir,
                         std::string_view input, const std::string& standardOutput,
                         const std::string& standardInput) {
  TempDir capture;
  std::string out = standardOutput.empty() ? capture.File("out") : standardOutput;
  std::string err = capture.File("err");
  std::vector<char*> argv;
  std::string name = KALTROVIN_COMMAND_PATH;
  argv.push_back(name.data());
  std::vector<std::string> copies = args;
  for (std::string& arg : copies) {
    argv.push_back(arg.data());
  }
  argv.push_back(nullptr);

  // Standard input is a pipe, as in "producer | kaltrovin": a file named /dev/stdin yields its
  // content once.
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) {
    return {-1, "", "pipe failed"};
  }
  pid_t child = fork();
  if (child == 0) {
    if (chdir(dir.c_str()) != 0 || dup2(pipeEnds[0], 0) < 0) {
      _exit(126);
    }
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    if (!standardInput.empty()) {
      Redirect(0, standardInput, O_RDONLY);
    }
    Redirect(1, out, O_WRONLY | O_CREAT | O_TRUNC);
    Redirect(2, err, O_WRONLY | O_CREAT | O_TRUNC);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(pipeEnds[0]);
  bool fed = write(pipeEnds[1], input.data(), input.size()) == static_cast<ssize_t>(input.size());
  close(pipeEnds[1]);
  int status = 0;
  waitpid(child, &status, 0);
  int exitStatus = fed && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return {exitStatus, standardOutput.empty() ? ReadBytes(out) : "", ReadBytes(err)};
}

}  // namespace kaltrovin::test
