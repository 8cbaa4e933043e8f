// The table of rules: every code once, listed by --list, and the README's table of codes true
// to it.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "check/check_harness.h"
#include "cli/check/rules.h"

namespace kaltrovin::check {
namespace {

TEST(CheckRules, EachCodeIsRegisteredOnceAndListed) {
  std::set<std::string_view> codes;
  // A set refuses a second equal code, so the flag returned by insert is false for a duplicate.
  for (const Kind& kind : kRules) {
    EXPECT_TRUE(codes.insert(kind.code).second) << kind.code;
    EXPECT_FALSE(kind.summary.empty()) << kind.code;
  }
  test::CheckOutput list = test::RunCheckCommand({"--list"});
  EXPECT_EQ(list.status, 0);
  std::istringstream lines(list.out);
  // The index pairs each listed line with the entry at the same place in kRules, so the order
  // counts too. The check in the loop keeps the index within the table, and the one after it
  // catches a list that is too short.
  std::size_t i = 0;
  for (std::string line; std::getline(lines, line); ++i) {
    ASSERT_LT(i, std::size(kRules));
    EXPECT_TRUE(line.starts_with(std::string(kRules[i].code) + " ")) << line;
    EXPECT_TRUE(line.ends_with(kRules[i].summary)) << line;
  }
  EXPECT_EQ(i, std::size(kRules));
}

TEST(CheckRules, TheReadmeTableIsTheRegistry) {
  std::ifstream readme(std::string(KALTROVIN_EXAMPLES_DIR) + "/../README.md");
  ASSERT_TRUE(readme);
  // The groups are code, severity, finder and summary; the last column is free text and is not
  // compared. Lines of any other shape, such as the table's heading, do not match and are skipped.
  static const std::regex kRow(R"(^\| `([a-z-]+)` \| (\w+) \| ([a-z ]+) \| (.*?) \| .* \|$)");
  std::size_t i = 0;
  for (std::string line; std::getline(readme, line);) {
    std::smatch m;
    if (!std::regex_match(line, m, kRow)) {
      continue;
    }
    ASSERT_LT(i, std::size(kRules)) << line;
    // Rows are matched by position, so a new rule needs its README row at the same place as in
    // kRules.
    const Kind& kind = kRules[i++];
    EXPECT_EQ(m[1].str(), kind.code);
    EXPECT_EQ(m[2].str(), SeverityText(kind.severity)) << kind.code;
    EXPECT_EQ(m[3].str(), FinderText(kind.finder)) << kind.code;
    EXPECT_EQ(m[4].str(), kind.summary) << kind.code;
  }
  EXPECT_EQ(i, std::size(kRules)) << "the README lists fewer codes than the registry";
}

}  // namespace
}  // namespace kaltrovin::check
