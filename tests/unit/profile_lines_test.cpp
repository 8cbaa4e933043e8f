// The one reading of a profile file into its text and lines, which the module's profile reader
// and check's profile findings share: the byte-order mark, and what ends a line.
#include "platform/profile_reader.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace kaltrovin {
namespace {

TEST(ProfileText, TakesTheTextBehindAByteOrderMark) {
  struct Case {
    const char* what;
    std::string content;
    std::string text;
    bool marked;
    bool utf16;
  };
  // The UTF-16 contents hold zero bytes, so their length of 6 is given; a bare literal would end
  // at the first zero. Both spell "[" and U+00E4, which comes out as C3 A4 in UTF-8.
  const Case cases[] = {
      {"no mark", "[Drill]\n", "[Drill]\n", false, false},
      {"UTF-8", "\xEF\xBB\xBF[D]\n", "[D]\n", true, false},
      {"UTF-16 little-endian", std::string("\xFF\xFE[\0\xE4\0", 6), "[\xC3\xA4", true, true},
      {"UTF-16 big-endian", std::string("\xFE\xFF\0[\0\xE4", 6), "[\xC3\xA4", true, true},
      {"a mark cut short", "\xEF\xBB", "\xEF\xBB", false, false},
  };
  for (const Case& c : cases) {
    const ProfileText text(c.content);
    EXPECT_EQ(text.Text(), c.text) << c.what;
    EXPECT_EQ(text.Marked(), c.marked) << c.what;
    EXPECT_EQ(text.FromUtf16(), c.utf16) << c.what;
  }
}

// Each line as "number:raw|text".
std::vector<std::string> LinesOf(std::string_view text) {
  std::vector<std::string> lines;
  ForEachProfileLine(text, [&](const ProfileLine& line) {
    lines.push_back(std::to_string(line.number) + ":" + std::string(line.raw) + "|" +
                    std::string(line.text));
    return true;
  });
  return lines;
}

TEST(ProfileLines, EndAtCrLfCrOrLfAndCountFromOne) {
  using Lines = std::vector<std::string>;
  EXPECT_EQ(LinesOf("a\r\nb\rc\nd"), (Lines{"1:a|a", "2:b|b", "3:c|c", "4:d|d"}));
  // CR LF counts as one end and a lone CR as another, so these four characters make three lines;
  // nothing follows the last end, so no fourth line is visited.
  EXPECT_EQ(LinesOf("\n\r\n\r"), (Lines{"1:|", "2:|", "3:|"}));
  // The raw line keeps the blanks and the Ctrl-Z; the text loses them at both ends.
  EXPECT_EQ(LinesOf(" \tk = v\x1A\n"), (Lines{"1: \tk = v\x1A|k = v"}));
  EXPECT_EQ(LinesOf("a\n\rb"), (Lines{"1:a|a", "2:|", "3:b|b"}));
  EXPECT_EQ(LinesOf(""), Lines{});
}

TEST(ProfileLines, StopWhenTheVisitSaysSo) {
  std::size_t seen = 0;
  // The visit counts b before it returns false for it, and c is never reached.
  ForEachProfileLine("a\nb\nc\n", [&](const ProfileLine& line) {
    ++seen;
    return line.text != "b";
  });
  EXPECT_EQ(seen, 2u);
}

TEST(SectionName, RunsToTheLastClosingBracket) {
  EXPECT_EQ(SectionName("[ Drill ]"), "Drill");
  // An inner bracket belongs to the name, and what stands behind the last one is dropped.
  EXPECT_EQ(SectionName("[a]b] rest"), "a]b");
  EXPECT_EQ(SectionName("[open"), std::nullopt);
  // The opening bracket must be the first character.
  EXPECT_EQ(SectionName("x[Drill]"), std::nullopt);
}

}  // namespace
}  // namespace kaltrovin
