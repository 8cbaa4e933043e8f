#include "translate/program_writer.h"

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/test_files.h"

namespace kaltrovin {
namespace {

// What the program holds after the texts are written one by one.
std::string ProgramOf(const std::vector<std::string>& pieces) {
  test::TempDir dir;
  const std::string name = dir.File("program");
  std::FILE* f = std::fopen(name.c_str(), "wb");
  ProgramWriter writer(f);
  for (const std::string& piece : pieces) {
    writer.Write(piece);
  }
  EXPECT_TRUE(writer.Flush());
  std::fclose(f);
  return test::ReadBytes(name);
}

TEST(ProgramWriter, EndsLinesWithCrLfAndPiecesAtAZeroByte) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"X1\n", "X2\n"}, "X1\r\nX2\r\n"},
      {{"a\nb\n\nc"}, "a\r\nb\r\n\r\nc"},                     // line feeds inside a piece
      {{"\n\n\n"}, "\r\n\r\n\r\n"},                           // a piece of nothing but line feeds
      {{std::string("a\nb\0c\n", 6), "d\n"}, "a\r\nbd\r\n"},  // the rest of a piece goes
      {{std::string("\0x", 2), ""}, ""},
      {{"a\r\n"}, "a\r\r\n"},  // a carriage return written is kept
  };
  for (const auto& [pieces, program] : cases) {
    EXPECT_EQ(ProgramOf(pieces), program) << pieces.front();
  }
}

TEST(ProgramWriter, TakesPiecesLargerThanItsBuffer) {
  std::string lines;
  std::string expected;
  for (int i = 0; i < 50000; ++i) {
    lines += "line\n";
    expected += "line\r\n";
  }
  EXPECT_EQ(ProgramOf({"head\n", lines, lines, "end\n"}),
            "head\r\n" + expected + expected + "end\r\n");
}

TEST(ProgramWriter, WritesFormatsByTheSameRules) {
  // Tool 3 of radius 1.5, or the tool number whose %c is a zero byte, and a line feed.
  const FormatArg tool[] = {FormatArg::Int(3), FormatArg::Double(1.5), FormatArg::Int(10)};
  const FormatArg zeroTool[] = {FormatArg::Int(256), FormatArg::Double(1.5), FormatArg::Int(10)};
  const struct {
    const char* format;
    std::span<const FormatArg> args;
    std::string program;
  } cases[] = {
      {"T%d R%.1f%c", tool, "T3 R1.5\r\n"},
      {"T%d\nR%.1f%c", tool, "T3\r\nR1.5\r\n"},      // a line feed in the text
      {"T%d R%.1f|\n\n", tool, "T3 R1.5|\r\n\r\n"},  // and at its end
      {"%c R%.1f%c", tool, "\x03 R1.5\r\n"},
      {"[%c] R%.1f%c", zeroTool, "["},  // the zero byte of a %c ends the piece
      {"T%d R%.1f%5c", tool, "T3 R1.5    \r\n"},
      {"T%d R%.1f%-3c", tool, "T3 R1.5\r\n  "},
  };
  for (const auto& c : cases) {
    test::TempDir dir;
    const std::string name = dir.File("program");
    std::FILE* f = std::fopen(name.c_str(), "wb");
    ProgramWriter writer(f);
    writer.Write(CompiledFormat(c.format, kToolSignature), c.args);
    writer.Write("|");
    EXPECT_TRUE(writer.Flush());
    std::fclose(f);
    EXPECT_EQ(test::ReadBytes(name), c.program + "|") << c.format;
  }
}

}  // namespace
}  // namespace kaltrovin
