// The commands under faults and hostile input, through the built binary: reads that fail part
// way, files that expand beyond the hole limit, inputs in wide encodings or of binary data,
// writes that fail part way and writes of one target by many processes at once.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "cli/run_command.h"
#include "support/drill_fixtures.h"
#include "support/test_files.h"

namespace kaltrovin::test {
namespace {

constexpr char kTable[] = "T1 0.8\nT2 1.0\n";
// A profile with every format, in millimetres with decimal points.
constexpr char kProfile[] =
    "[Drill]\nunit=1\ndrillCoordFix=0\nfmtLineIni0=\nfmtLineIni1=\nfmtLineIni2=\n"
    "fmtTool=T%d R%.3f%c\nfmtLine=X%.3f Y%.3f%c\n";
constexpr char kIoError[] = "Input/output error";

// The names in the directory: what a command left behind, temporary files included.
std::set<std::string> Names(const std::filesystem::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

class FaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.Write("board.drl", kStatedInchBoard);
    dir.Write("tools.txt", kTable);
    dir.Write("p.ini", kProfile);
  }
  CommandResult Run(const std::vector<std::string>& args, const CommandSetting& setting = {}) {
    return RunCommand(args, dir.path(), {}, {}, setting);
  }
  // The command with every read failing once after bytes.
  CommandResult RunWithReadFault(const std::vector<std::string>& args, std::size_t bytes) {
    return Run(args, {{"LD_PRELOAD=" KALTROVIN_READ_FAULT_PATH,
                       "KALTROVIN_READ_FAULT_AFTER=" + std::to_string(bytes),
                       "ASAN_OPTIONS=verify_asan_link_order=0"}});
  }
  std::string Read(const std::string& name) const { return ReadBytes(dir.File(name)); }

  TempDir dir;
};

std::string ReadFault(const std::string& prefix, const std::string& what, const std::string& file,
                      std::size_t at) {
  return prefix + what + " '" + file + "' cannot be read: at byte " + std::to_string(at) + ": " +
         kIoError + "\n";
}

TEST_F(FaultsTest, AReadFaultAtAnyByteIsAnErrorAndWritesNothing) {
  const std::size_t size = std::string(kStatedInchBoard).size();
  const std::set<std::string> before = Names(dir.path());
  for (std::size_t at = 0; at < size; ++at) {
    SCOPED_TRACE(at);
    CommandResult prepared = RunWithReadFault({"prepare", "board.drl"}, at);
    EXPECT_EQ(prepared.status, 2);
    EXPECT_EQ(prepared.err, ReadFault("kaltrovin: error: ", "drill file", "board.drl", at));
    CommandResult converted =
        RunWithReadFault({"--prepare", "-o", "board.plv", "--preview", "p.svg", "board.drl"}, at);
    EXPECT_EQ(converted.status, 2);
    EXPECT_EQ(converted.err, ReadFault("kaltrovin: error: ", "drill file", "board.drl", at));
    EXPECT_EQ(Names(dir.path()), before);
  }
  // At the file's end the fault meets the read that would find the end; behind it, none.
  EXPECT_EQ(RunWithReadFault({"prepare", "board.drl"}, size).status, 2);
  EXPECT_EQ(RunWithReadFault({"prepare", "board.drl"}, size + 1).status, 0);
}

TEST_F(FaultsTest, CheckTellsAReadFaultInTheTableOrTheDrillFile) {
  const std::size_t tableSize = std::string(kTable).size();
  const std::size_t size = tableSize + std::string(kStatedInchBoard).size();
  for (std::size_t at = 0; at <= size; ++at) {
    SCOPED_TRACE(at);
    CommandResult checked = RunWithReadFault({"check", "-t", "tools.txt", "board.drl"}, at);
    EXPECT_EQ(checked.status, 2);
    EXPECT_EQ(checked.err,
              at <= tableSize ? ReadFault("kaltrovin check: error: ", "tool table", "tools.txt", at)
                              : ReadFault("kaltrovin check: error: ", "drill file", "board.drl",
                                          at - tableSize));
  }
  EXPECT_NE(RunWithReadFault({"check", "-t", "tools.txt", "board.drl"}, size + 1).status, 2);
}

TEST_F(FaultsTest, AReportThatFailsPartWayIsAnError) {
  dir.Write("board.dri",
            "Drill File Info:\n\n Data Mode         : Absolute\n Units : 1/10000 inch\n");
  CommandResult r = RunWithReadFault({"prepare", "--report", "board.dri", "board.drl"}, 20);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, ReadFault("kaltrovin: error: ", "report", "board.dri", 20));
  EXPECT_EQ(Read("board.prepared.drl"), "<missing>");
}

// Repeat codes on many lines: 10,001 lines of R999 expand to more than 10,000,000 holes.
TEST_F(FaultsTest, AFileBeyondTheHoleLimitIsRefusedWithTheLimit) {
  std::string repeats = "M48\nMETRIC\nT1C0.8\n%\nT1\n";
  for (int i = 0; i < 10'001; ++i) {
    repeats += "X1.0Y1.0\nR999X0.01\n";
  }
  dir.Write("repeats.drl", repeats);
  const std::string refused =
      "repeats.drl: it expands to more than 10000000 holes (each repeat, pattern and slot hit "
      "counts), the limit that --max-holes sets\n";
  CommandResult prepared = Run({"prepare", "repeats.drl"});
  EXPECT_EQ(prepared.status, 2);
  EXPECT_EQ(prepared.err, "kaltrovin: error: " + refused);
  CommandResult converted = Run({"--prepare", "-o", "repeats.plv", "repeats.drl"});
  EXPECT_EQ(converted.status, 2);
  EXPECT_EQ(converted.err, "kaltrovin: error: " + refused);
  CommandResult checked = Run({"check", "repeats.drl"});
  EXPECT_EQ(checked.status, 2);
  EXPECT_EQ(checked.err, "kaltrovin check: error: " + refused);
  EXPECT_EQ(Read("repeats.prepared.drl"), "<missing>");
  EXPECT_EQ(Read("repeats.plv"), "<missing>");

  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"prepare"},
        std::vector<std::string>{"--prepare", "-s", "p.ini", "-o", "b.plv"}}) {
    std::vector<std::string> lowered = command;
    lowered.insert(lowered.end(), {"--max-holes", "2", "board.drl"});
    CommandResult refusedAtTwo = Run(lowered);
    EXPECT_EQ(refusedAtTwo.status, 2);
    EXPECT_NE(refusedAtTwo.err.find("more than 2 holes"), std::string::npos) << refusedAtTwo.err;
    std::vector<std::string> enough = command;
    enough.insert(enough.end(), {"--max-holes=3", "board.drl"});
    EXPECT_EQ(Run(enough).status, 0);
  }
  // A slot 50 mm long drilled with a 0.5 mm tool takes 319 hits.
  dir.Write("slot.drl", "M48\nMETRIC\nT1C0.5\n%\nT1\nX0.0Y0.0G85X50.0Y0.0\nM30\n");
  EXPECT_EQ(Run({"prepare", "--max-holes", "318", "slot.drl"}).status, 2);
  EXPECT_EQ(Run({"prepare", "--max-holes", "319", "slot.drl"}).status, 0);
}

// Memory that runs out is an error with a message, whatever allocation meets it; prepare of one
// file without a panel or --optimise holds no hole, and needs no more memory for five million.
TEST_F(FaultsTest, MemoryThatRunsOutIsAnErrorAndAStreamedPrepareNeedsLittle) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address space limit leaves AddressSanitizer no room";
#endif
  std::string repeats = "M48\nMETRIC\nT1C0.8\n%\nT1\n";
  for (int i = 0; i < 5'000; ++i) {
    repeats += "X1.0Y1.0\nR999X0.01\n";
  }
  dir.Write("repeats.drl", repeats);
  const CommandSetting limited{{}, 0, std::size_t{128} << 20};
  // --optimise holds every hole: 160 MB of them.
  CommandResult r =
      Run({"prepare", "--optimise", "--max-holes", "20000000", "repeats.drl"}, limited);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err,
            "kaltrovin: error: out of memory: nothing is written (--max-holes bounds the holes a "
            "drill file may expand to)\n");
  EXPECT_FALSE(std::filesystem::exists(dir.File("repeats.prepared.drl")));
  CommandResult streamed = Run({"prepare", "--max-holes", "20000000", "repeats.drl"}, limited);
  EXPECT_EQ(streamed.status, 0);
  EXPECT_TRUE(streamed.err.starts_with("repeats.prepared.drl: 5000000 holes with 1 tool"))
      << streamed.err;
}

// The text in a wide encoding: each character in width bytes, the low byte first or last.
std::string Wide(std::string_view text, std::size_t width, bool bigEndian, bool mark) {
  std::string out;
  auto put = [&](unsigned code) {
    for (std::size_t i = 0; i < width; ++i) {
      const std::size_t shift = 8 * (bigEndian ? width - 1 - i : i);
      out += static_cast<char>((code >> shift) & 0xFF);
    }
  };
  if (mark) {
    put(0xFEFF);
  }
  for (char c : text) {
    put(static_cast<unsigned char>(c));
  }
  return out;
}

TEST_F(FaultsTest, WideTextIsReadAsItsCharactersAndBinaryDataRefused) {
  ASSERT_EQ(
      Run({"prepare", "-s", "p.ini", "-o", "plain.drl", "--tools-out", "plain.txt", "board.drl"})
          .status,
      0);
  const struct {
    std::string name;
    std::size_t width;
    bool bigEndian;
    bool mark;
  } encodings[] = {
      {"UTF-16LE", 2, false, true},
      {"UTF-16BE", 2, true, false},
      {"UTF-32LE", 4, false, false},
      {"UTF-32BE", 4, true, true},
  };
  for (const auto& e : encodings) {
    SCOPED_TRACE(e.name);
    dir.Write("wide.drl", Wide(kStatedInchBoard, e.width, e.bigEndian, e.mark));
    CommandResult r = Run({"prepare", "-q", "-s", "p.ini", "wide.drl"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "kaltrovin: note: 'wide.drl' is " + e.name + " text: read as such\n");
    EXPECT_EQ(Read("wide.prepared.drl"), Read("plain.drl"));
    EXPECT_EQ(Read("wide.prepared-tools.txt"), Read("plain.txt"));
    CommandResult converted = Run({"--prepare", "-q", "-s", "p.ini", "-o", "wide.plv", "wide.drl"});
    EXPECT_EQ(converted.status, 0);
    EXPECT_EQ(converted.err, r.err);
  }
  dir.Write("wide.drl", Wide(kStatedInchBoard, 2, false, true));
  CommandResult literal = Run({"-t", "tools.txt", "-o", "wide.plv", "wide.drl"});
  EXPECT_NE(literal.err.find("the drill file 'wide.drl' is UTF-16LE text, which the conversion "
                             "reads byte by byte: save it as ASCII, or convert with --prepare"),
            std::string::npos)
      << literal.err;

  dir.Write("board.png",
            std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x10\0\0\0\x10\x08\x06", 24));
  CommandResult binary = Run({"prepare", "board.png"});
  EXPECT_EQ(binary.status, 2);
  EXPECT_EQ(binary.err,
            "kaltrovin: error: 'board.png' holds binary data: it is not a drill file\n");
}

// Writes beyond 300 bytes fail, as on a full disk: every output, and prepare's pair, is either
// written whole or left as it was, and no temporary file stays behind.
TEST_F(FaultsTest, AWriteThatFailsPartWayLeavesTheOlderFile) {
  std::string many = "M48\nMETRIC\nT1C0.8\n%\nT1\n";
  for (int i = 0; i < 40; ++i) {
    many += "X" + std::to_string(i) + ".125Y1.5\n";
  }
  dir.Write("many.drl", many);
  const struct {
    std::vector<std::string> args;
    std::vector<std::string> outputs;
  } cases[] = {
      {{"prepare", "-o", "out.drl", "--tools-out", "out.txt", "many.drl"}, {"out.drl", "out.txt"}},
      {{"prepare", "-o", "out.drl", "--tools-out", "/dev/full", "board.drl"}, {"out.drl"}},
      {{"-t", "tools.txt", "-o", "out.plv", "many.drl"}, {"out.plv"}},
      {{"-t", "tools.txt", "-o", "out.plv", "--preview", "out.svg", "board.drl"}, {"out.svg"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back() + " " + c.outputs.front());
    for (const std::string& output : c.outputs) {
      dir.Write(output, "the good older " + output + "\n");
    }
    const std::set<std::string> before = Names(dir.path());
    CommandResult r = Run(c.args, {{}, 300});
    EXPECT_EQ(r.status, 2) << r.err;
    for (const std::string& output : c.outputs) {
      EXPECT_EQ(Read(output), "the good older " + output + "\n");
    }
    std::set<std::string> after = Names(dir.path());
    after.erase("out.plv");  // the preview's case writes the program, which fits
    std::set<std::string> expected = before;
    expected.erase("out.plv");
    EXPECT_EQ(after, expected);
  }
}

// A temporary file of prepare's streamed reading that cannot be written, as on a full disk, costs
// a drill file that can be read again nothing but memory: it is read whole, with the same
// result. Standard input cannot be read again: the failure gives the system's reason.
TEST_F(FaultsTest, ATemporaryFileThatCannotBeWrittenLeavesTheWholeReading) {
  std::string repeats = "M48\nMETRIC\nT1C0.8\n%\nT1\n";
  for (int i = 0; i < 300; ++i) {
    repeats += "X" + std::to_string(i) + ".125Y1.5\nR999X0.01\n";
  }
  dir.Write("repeats.drl", repeats);
  const std::vector<std::string> args = {"prepare", "-o", "/dev/null", "--tools-out", "t.txt"};
  std::vector<std::string> file = args;
  file.push_back("repeats.drl");
  const CommandResult unlimited = Run(file);
  ASSERT_EQ(unlimited.status, 0) << unlimited.err;
  // The holes' lines take 3.6 MB: more than may be written.
  const CommandResult limited = Run(file, {{}, std::size_t{1} << 20});
  EXPECT_EQ(limited.status, 0);
  EXPECT_EQ(limited.err, unlimited.err);
  std::vector<std::string> piped = args;
  piped.push_back("-");
  CommandSetting fromFile{{}, std::size_t{1} << 20};
  fromFile.standardInput = dir.File("repeats.drl");
  const CommandResult standard = Run(piped, fromFile);
  EXPECT_EQ(standard.status, 2);
  EXPECT_NE(standard.err.find("cannot be written: File too large"), std::string::npos)
      << standard.err;
}

// 16 processes write the same target at once, each from another drill file: the target always
// holds the whole output of one of them.
TEST_F(FaultsTest, SixteenWritersOfOneTargetLeaveOneWholeFile) {
  constexpr int kWriters = 16;
  std::vector<std::string> drillFiles;
  std::set<std::string> programs;
  std::set<std::string> prepared;
  for (int i = 0; i < kWriters; ++i) {
    std::string drill = "M48\nMETRIC\nT1C0.8\n%\nT1\n";
    // Outputs of many buffers each, and of other lengths, so that overlapping writes would mix.
    for (int hole = 0; hole < 40'000 + 2'000 * i; ++hole) {
      drill += "X" + std::to_string(i) + "." + std::to_string(hole) + "Y1.5\n";
    }
    drillFiles.push_back("d" + std::to_string(i) + ".drl");
    dir.Write(drillFiles.back(), drill);
    ASSERT_EQ(Run({"-s", "p.ini", "-t", "tools.txt", "-o", "one.plv", drillFiles.back()}).status,
              0);
    programs.insert(Read("one.plv"));
    ASSERT_EQ(Run({"prepare", "-s", "p.ini", "-o", "one.drl", "--tools-out", "one.txt",
                   drillFiles.back()})
                  .status,
              0);
    prepared.insert(Read("one.drl"));
  }
  ASSERT_EQ(programs.size(), static_cast<std::size_t>(kWriters));
  const std::set<std::string> before = Names(dir.path());
  for (int round = 0; round < 8; ++round) {
    std::vector<int> writers;
    for (const std::string& drill : drillFiles) {
      writers.push_back(
          StartCommand({"-s", "p.ini", "-t", "tools.txt", "-o", "one.plv", drill}, dir.path()));
      writers.push_back(
          StartCommand({"prepare", "-s", "p.ini", "-o", "one.drl", "--tools-out", "one.txt", drill},
                       dir.path()));
    }
    for (int writer : writers) {
      int status = 0;
      ASSERT_GT(writer, 0);
      waitpid(writer, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << round;
    }
    EXPECT_TRUE(programs.contains(Read("one.plv"))) << round;
    EXPECT_TRUE(prepared.contains(Read("one.drl"))) << round;
    EXPECT_EQ(Names(dir.path()), before) << round;
  }
}

}  // namespace
}  // namespace kaltrovin::test
