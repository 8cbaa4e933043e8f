// Failing reads and writes: each is told, and no cut program stays at the target path.
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "run/run.h"
#include "support/recording_platform.h"
#include "support/test_files.h"
#include "translate/line_reader.h"
#include "translate/tool_table.h"

namespace kaltrovin {
namespace {

// A stream over text whose failingRead-th read fails (counting from 1): what a disk or network
// error does to a file in the middle of reading it.
struct FaultyInput {
  std::string text;
  int failingRead;
  std::size_t at = 0;
  int reads = 0;
};

ssize_t ReadFaulty(void* cookie, char* buffer, size_t size) {
  auto& input = *static_cast<FaultyInput*>(cookie);
  if (++input.reads == input.failingRead) {
    errno = EIO;
    return -1;
  }
  // Pieces smaller than the reader's buffer, so that a failure may come inside a line.
  const std::size_t n = std::min({size, input.text.size() - input.at, std::size_t{4000}});
  std::memcpy(buffer, input.text.data() + input.at, n);
  input.at += n;
  return static_cast<ssize_t>(n);
}

std::FILE* OpenFaulty(FaultyInput& input) {
  cookie_io_functions_t functions{};
  functions.read = ReadFaulty;
  return fopencookie(&input, "r", functions);
}

// Whichever read fails, the lines delivered are whole lines of the input, none cut at the place
// of the failure, and the failure is told.
TEST(LineReader, TellsAFailingReadWhereverItComes) {
  std::vector<std::string> all;
  std::string text;
  for (int i = 0; i < 20000; ++i) {
    all.push_back("X" + std::to_string(i) + "Y" + std::to_string(2 * i));
    text += all.back() + "\n";
  }
  FaultyInput unfailing{text, 0};
  std::FILE* probe = OpenFaulty(unfailing);
  std::string_view line;
  for (LineReader reader(probe); reader.ReadLine(line);) {
  }
  std::fclose(probe);
  const int readsOfAll = unfailing.reads;  // the last of them meets the end of the input
  for (int failingRead = 1; failingRead <= readsOfAll + 1; ++failingRead) {
    SCOPED_TRACE(failingRead);
    FaultyInput input{text, failingRead};
    std::FILE* stream = OpenFaulty(input);
    LineReader reader(stream);
    std::vector<std::string> lines;
    while (reader.ReadLine(line)) {
      lines.emplace_back(line);
    }
    std::fclose(stream);
    const bool failed = failingRead <= readsOfAll;
    EXPECT_EQ(reader.ReadFailed(), failed);
    ASSERT_LE(lines.size(), all.size());
    EXPECT_TRUE(std::equal(lines.begin(), lines.end(), all.begin()));
    EXPECT_EQ(lines.size() == all.size(), !failed);
  }
}

TEST(ReadToolTable, LeavesTheFailureToItsReader) {
  FaultyInput input{"T1 0.8\nT2 1.0\n", 1};
  std::FILE* stream = OpenFaulty(input);
  LineReader reader(stream);
  ToolRadii radii{};
  test::RecordingPlatform platform;
  EXPECT_EQ(ReadToolTable(reader, 1, radii, platform, nullptr), 0u);
  std::fclose(stream);
  EXPECT_TRUE(reader.ReadFailed());
  EXPECT_EQ(radii[1], 0);
}

class RunFaultTest : public ::testing::Test {
 protected:
  RunOutcome Convert(const std::string& drill, const std::string& tools) {
    return kaltrovin::Run({drill.c_str(), target.c_str(), tools.c_str(), settings.c_str()},
                          platform, state);
  }

  test::TempDir dir;
  std::string settings =
      dir.Write("p.ini",
                "[Drill]\nfmtHead=\nfmtLineIni0=\nfmtLineIni1=\nfmtLineIni2=\nfmtTool=T%d R%.1f%c\n"
                "fmtLine=X%.3f Y%.3f%c\nunit=0.001\n");
  std::string drill = dir.Write("d.drl", "T1\nX1000Y2000\n");
  std::string tools = dir.Write("t.txt", "T1 0.8\n");
  std::string target = dir.File("o.plv");
  test::RecordingPlatform platform;
  ModuleState state;
};

// Reading /proc/self/mem from its start fails at once: the page at address 0 is never mapped.
constexpr char kUnreadable[] = "/proc/self/mem";

TEST_F(RunFaultTest, AnInputThatCannotBeReadWholeIsToldAndLeavesNoProgram) {
  struct Case {
    bool drillFails;
    const char* box;
  };
  const Case cases[] = {
      {true, "Datei '/proc/self/mem' f\xFCr Bohrdaten konnte nicht vollst\xE4ndig gelesen werden!"},
      {false,
       "Datei '/proc/self/mem' f\xFCr Bohrertabelle konnte nicht vollst\xE4ndig gelesen werden!"},
  };
  for (const Case& c : cases) {
    platform.boxes.clear();
    const RunOutcome outcome =
        Convert(c.drillFails ? kUnreadable : drill, c.drillFails ? tools : kUnreadable);
    EXPECT_FALSE(outcome.programComplete);
    EXPECT_EQ(platform.boxes, std::vector<std::string>{c.box});
    EXPECT_EQ(platform.failures.back(), Failure::FileAccess);
    EXPECT_FALSE(std::filesystem::exists(target));
  }
}

TEST_F(RunFaultTest, AProgramThatCannotBeWrittenWholeIsRemoved) {
  std::string many;
  for (int i = 0; i < 2000; ++i) {
    many += "X" + std::to_string(i) + "Y" + std::to_string(i) + "\n";
  }
  const std::string big = dir.Write("big.drl", many);
  // A file size limit makes the disk full for this process alone.
  signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  small.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &small);
  const RunOutcome outcome = Convert(big, tools);
  setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_FALSE(outcome.programComplete);
  EXPECT_EQ(platform.boxes, std::vector<std::string>{"Zieldatei '" + target +
                                                     "' f\xFCr PLOVA-Bohrprogramm konnte nicht "
                                                     "vollst\xE4ndig geschrieben werden!"});
  EXPECT_FALSE(std::filesystem::exists(target));
}

TEST_F(RunFaultTest, ADeviceThatCannotBeWrittenIsToldButKept) {
  target = "/dev/full";
  const RunOutcome outcome = Convert(drill, tools);
  EXPECT_FALSE(outcome.programComplete);
  EXPECT_EQ(platform.boxes.size(), 1u);
  EXPECT_TRUE(std::filesystem::exists("/dev/full"));
}

TEST_F(RunFaultTest, AWholeProgramIsComplete) {
  const RunOutcome outcome = Convert(drill, dir.Write("t101.txt", "T101 1\n"));
  EXPECT_TRUE(outcome.programComplete);
  EXPECT_EQ(outcome.toolTableFailures, 1u);
  EXPECT_EQ(test::ReadBytes(target), "T1 R0.0\r\nX1.000 Y2.000\r\n");
}

}  // namespace
}  // namespace kaltrovin
