#include "translate/line_reader.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/test_files.h"

namespace kaltrovin {
namespace {

// What a reader tells of each line, and of the input.
struct ReadLines {
  std::vector<std::string> lines;
  std::vector<std::pair<std::size_t, bool>> lengthsAndEnds;
  bool endedAtCtrlZ = false;
  bool operator==(const ReadLines&) const = default;
};

ReadLines ReadAll(LineReader& reader) {
  ReadLines read;
  std::string_view line;
  while (reader.ReadLine(line)) {
    read.lines.emplace_back(line);
    read.lengthsAndEnds.emplace_back(reader.LastLineLength(), reader.LastLineEnded());
  }
  read.endedAtCtrlZ = reader.EndedAtCtrlZ();
  return read;
}

// What the reader of a file of the bytes reads; the reader of the bytes in memory must read the
// same.
ReadLines ReadBytes(const std::string& bytes) {
  test::TempDir dir;
  std::string name = dir.Write("input", bytes);
  std::FILE* f = std::fopen(name.c_str(), "rb");
  LineReader reader(f);
  const ReadLines read = ReadAll(reader);
  std::fclose(f);
  LineReader memory{std::string_view(bytes)};
  EXPECT_TRUE(ReadAll(memory) == read)
      << "in memory: " << ::testing::PrintToString(bytes.substr(0, 40));
  return read;
}

std::vector<std::string> LinesOf(const std::string& bytes) {
  return ReadBytes(bytes).lines;
}

using Lines = std::vector<std::string>;

TEST(ReadLine, AppliesTheTextModeRules) {
  const std::pair<std::string, Lines> cases[] = {
      {"", {}},
      {"\n", {""}},
      {"a\nb\n", {"a", "b"}},
      {"a\nlast", {"a", "last"}},  // a final line without a line break is used
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\rb\n", {"a\rb"}},                       // a carriage return inside the line stays
      {"a\r\r\n", {"a\r"}},                       // only the one right before the line feed goes
      {"end\r", {"end"}},                         // and the one at the very end of the input
      {std::string("a\0b\nc\n", 6), {"a", "c"}},  // a zero byte ends the line's text
      {"a\nb\x1A"
       "c\nd\n",
       {"a", "b"}},  // Ctrl-Z ends the input
      {"\x1A"
       "a\n",
       {}},
  };
  for (const auto& [bytes, expected] : cases) {
    EXPECT_EQ(LinesOf(bytes), expected) << ::testing::PrintToString(bytes);
  }
}

// What the command asks before it reads a drill file again for the details of its early end.
TEST(ReadLine, TellsWhetherACtrlZEndedTheInput) {
  const std::pair<std::string, bool> cases[] = {
      {"", false},
      {"a\nb\n", false},
      {"a\nb\x1A", true},
      {"\x1A", true},
      {std::string(100000, 'x') + "\n\x1A\n", true},  // in the second buffer's worth
  };
  for (const auto& [bytes, endedAtCtrlZ] : cases) {
    EXPECT_EQ(ReadBytes(bytes).endedAtCtrlZ, endedAtCtrlZ) << bytes.size();
  }
}

TEST(ReadLine, KeepsTheFirst199CharactersOfALongLine) {
  std::string l199(199, 'a'), l200(200, 'b'), huge(200000, 'c');
  EXPECT_EQ(LinesOf(l199 + "\n" + l200 + "\nnext\n"), (Lines{l199, l200.substr(0, 199), "next"}));
  EXPECT_EQ(LinesOf(l199 + "\r\n"), Lines{l199});
  EXPECT_EQ(LinesOf(huge + "\nnext"), (Lines{huge.substr(0, 199), "next"}));
  EXPECT_EQ(LinesOf(huge), Lines{huge.substr(0, 199)});
}

TEST(ReadLine, LinesAcrossBufferBoundaries) {
  // Lines of every length around the reader's buffer size come out whole and in order.
  std::string bytes;
  Lines expected;
  for (int i = 0; bytes.size() < 300 * 1024; ++i) {
    std::string line = "X" + std::to_string(i) + std::string(i % 180, 'y');
    bytes += line + (i % 3 == 0 ? "\r\n" : "\n");
    expected.push_back(line);
  }
  EXPECT_EQ(LinesOf(bytes), expected);
}

TEST(ReadLine, TellsTheLengthAndTheEndOfEachLine) {
  struct Case {
    std::string bytes;
    std::vector<std::pair<size_t, bool>> lines;  // length in the input, ended by a line feed
  };
  const Case cases[] = {
      {"ab\r\ncd", {{2, true}, {2, false}}},
      {"a\rb\n", {{3, true}}},
      {"end\r", {{3, false}}},
      {std::string(250, 'x') + "\r\nnext\n", {{250, true}, {4, true}}},
      {std::string(100000, 'y') + "\r", {{100000, false}}},
      {"a\x1A\n", {{1, false}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadBytes(c.bytes).lengthsAndEnds, c.lines)
        << ::testing::PrintToString(c.bytes.substr(0, 20));
  }
}

}  // namespace
}  // namespace kaltrovin
