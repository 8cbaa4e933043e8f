#include "cli/common/arguments.h"

#include <gtest/gtest.h>

namespace kaltrovin {
namespace {

using Args = std::vector<std::string_view>;

// What a scan met, in order, or the usage error it stopped at.
struct Scan {
  std::vector<std::string> met;
  std::optional<std::string> error;
};

Scan Scanned(const Args& args) {
  Scan scan;
  auto record = [&scan](std::string name) {
    return [&scan, name](std::string_view value) -> std::optional<std::string> {
      if (value == "bad") {
        return "bad value for " + name;
      }
      scan.met.push_back(name + "=" + std::string(value));
      return std::nullopt;
    };
  };
  const OptionSpec options[] = {
      {"-n", "--number", "a number", record("number")},
      {"", "--long", "a word", record("long")},
      {"-f", "--flag", {}, record("flag")},
  };
  scan.error = ScanArguments(args, options, [&scan](std::string_view operand) {
    scan.met.push_back("operand " + std::string(operand));
  });
  return scan;
}

TEST(ScanArguments, MeetsOptionsAndOperandsInTheOrderGiven) {
  const struct {
    Args args;
    std::vector<std::string> met;
  } cases[] = {
      {{"a", "-n", "1", "b", "--flag", "--long=x=y"},
       {"operand a", "number=1", "operand b", "flag=", "long=x=y"}},
      {{"--number", "-f", "-f", "--number=", "-"}, {"number=-f", "flag=", "number=", "operand -"}},
      {{"-n", "--", "--", "-f", "--long", "-n"},
       {"number=--", "operand -f", "operand --long", "operand -n"}},
      {{}, {}},
  };
  for (const auto& c : cases) {
    Scan scan = Scanned(c.args);
    EXPECT_EQ(scan.error, std::nullopt) << ::testing::PrintToString(c.args);
    EXPECT_EQ(scan.met, c.met) << ::testing::PrintToString(c.args);
  }
}

TEST(ScanArguments, StopsAtTheFirstUsageError) {
  const struct {
    Args args;
    std::vector<std::string> met;  // before the error
    std::string error;
  } cases[] = {
      {{"a", "-x", "-q"}, {"operand a"}, "unknown option '-x'"},
      {{"--flag=on", "-x"}, {}, "option '--flag' takes no value"},
      {{"-f=on"}, {}, "unknown option '-f=on'"},
      {{"-n=1"}, {}, "unknown option '-n=1'"},
      {{"--long"}, {}, "option '--long' needs a word"},
      {{"-f", "-n"}, {"flag="}, "option '-n' needs a number"},
      {{"-n", "bad", "-x"}, {}, "bad value for number"},
      {{"--long=bad", "--long"}, {}, "bad value for long"},
  };
  for (const auto& c : cases) {
    Scan scan = Scanned(c.args);
    EXPECT_EQ(scan.error, c.error) << ::testing::PrintToString(c.args);
    EXPECT_EQ(scan.met, c.met) << ::testing::PrintToString(c.args);
  }
}

}  // namespace
}  // namespace kaltrovin
