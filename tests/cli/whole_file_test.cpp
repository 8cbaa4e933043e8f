// Outputs written whole: a signal that ends the command while a file is pending removes its
// temporary file and leaves the target as it was.
#include "cli/common/whole_file.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <string>

#include "support/test_files.h"

namespace kaltrovin::test {
namespace {

std::set<std::string> Names(const std::filesystem::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// In a child process: opens target's pending file, and another, writes part of each, and is
// ended by signal before either is put in place. Returns the child's wait status.
int EndedWhileWriting(const std::string& target, const std::string& other, int signal) {
  const pid_t child = fork();
  if (child == 0) {
    std::optional<PendingFile> file = PendingFile::Open(target);
    std::optional<PendingFile> second = PendingFile::Open(other);
    if (!file || !second) {
      _exit(3);
    }
    std::fputs("X1.000Y2.000\r\n", file->Stream());
    std::fflush(file->Stream());
    std::raise(signal);
    _exit(4);  // not reached: the signal ends the process
  }
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

TEST(PendingFileTest, ASignalRemovesTheTemporaryFilesAndKeepsTheTargets) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    TempDir dir;
    dir.Write("out.drl", "the good older file\n");
    const int status = EndedWhileWriting(dir.File("out.drl"), dir.File("out-tools.txt"), signal);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_EQ(Names(dir.path()), std::set<std::string>{"out.drl"});
    EXPECT_EQ(ReadBytes(dir.File("out.drl")), "the good older file\n");
  }
}

TEST(PendingFileTest, AFilePutInPlaceStaysWhenASignalComesAfter) {
  TempDir dir;
  const pid_t child = fork();
  if (child == 0) {
    std::optional<PendingFile> file = PendingFile::Open(dir.File("out.drl"));
    if (!file || std::fputs("whole\n", file->Stream()) < 0 || !file->Commit()) {
      _exit(3);
    }
    std::raise(SIGTERM);
    _exit(4);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(Names(dir.path()), std::set<std::string>{"out.drl"});
  EXPECT_EQ(ReadBytes(dir.File("out.drl")), "whole\n");
}

}  // namespace
}  // namespace kaltrovin::test
