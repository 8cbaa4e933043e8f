#include "cli/check/text_util.h"

#include <gtest/gtest.h>

namespace kaltrovin::check {
namespace {

TEST(Utf8SequenceLength, AcceptsWellFormedSequencesOnly) {
  const std::pair<std::string, std::size_t> cases[] = {
      {"a", 1},
      {"\xC3\xB6", 2},
      {"\xE2\x82\xAC", 3},
      {"\xF0\x9F\x98\x80", 4},
      {"\xC3", 0},              // cut short
      {"\x80", 0},              // a continuation byte alone
      {"\xC0\x80", 0},          // overlong
      {"\xE0\x80\x80", 0},      // overlong
      {"\xED\xA0\x80", 0},      // a surrogate
      {"\xF4\x90\x80\x80", 0},  // beyond U+10FFFF
      {"\xC3\x28", 0},          // no continuation byte
      {"\xF6", 0},              // Windows-1252 text
  };
  for (const auto& [text, length] : cases) {
    EXPECT_EQ(Utf8SequenceLength(text, 0), length) << ::testing::PrintToString(text);
  }
}

TEST(NumberText, WritesShortNumbers) {
  EXPECT_EQ(NumberText(0.00254), "0.00254");
  EXPECT_EQ(NumberText(25.4), "25.4");
  EXPECT_EQ(NumberText(1), "1");
  EXPECT_EQ(NumberText(0.0254 / 10), "0.00254");
}

}  // namespace
}  // namespace kaltrovin::check
