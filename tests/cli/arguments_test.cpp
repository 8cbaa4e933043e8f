/*
 * Feeds lists of arguments to ScanArguments and compares what it reported with tables of expected
 * results. Scanned registers five options whose handlers, like the operand callback, append to one
 * shared list, so the list shows how options and operands interleave. A handler that returns a
 * text ends the scan with that text as its error. One test holds lists that scan to their end; the
 * other holds lists that stop early, where what was met before the error must still be there.
 */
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
    // The name is copied into the handler, since the parameter is gone by the time the scan calls
    // it; scan is held by reference and outlives the call to ScanArguments.
    return [&scan, name](std::string_view value) -> std::optional<std::string> {
      if (value == "bad") {
        return "bad value for " + name;
      }
      scan.met.push_back(name + "=" + std::string(value));
      return std::nullopt;
    };
  };
  // An empty third field marks an option without a value; otherwise it is the noun of "needs a
  // number". One long name begins another, --long and --longer, so that both an ambiguous
  // beginning and an exact match can occur.
  const OptionSpec options[] = {
      {"-n", "--number", "a number", record("number")}, {"", "--long", "a word", record("long")},
      {"", "--longer", "a word", record("longer")},     {"-f", "--flag", {}, record("flag")},
      {"-g", "--green", {}, record("green")},
  };
  scan.error = ScanArguments(args, options, [&scan](std::string_view operand) {
    scan.met.push_back("operand " + std::string(operand));
  });
  return scan;
}

TEST(ScanArguments, MeetsOptionsAndOperandsInTheOrderGiven) {
  // An option that needs a value takes the next argument whatever it looks like: of "-n", "--",
  // "--" the first dashes are the value and the second end the options.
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
      // Bundled flags, a value attached to its letter or standing after a bundle.
      {{"-fg", "-n5", "-gfn", "7", "-n-f"},
       {"flag=", "green=", "number=5", "green=", "flag=", "number=7", "number=-f"}},
      {{"-n=1"}, {"number==1"}},
      // A beginning of one long option alone; an exact name even where it begins another.
      {{"--num", "2", "--fl", "--gr", "--long", "a", "--longe=b"},
       {"number=2", "flag=", "green=", "long=a", "longer=b"}},
  };
  for (const auto& c : cases) {
    Scan scan = Scanned(c.args);
    EXPECT_EQ(scan.error, std::nullopt) << ::testing::PrintToString(c.args);
    EXPECT_EQ(scan.met, c.met) << ::testing::PrintToString(c.args);
  }
}

TEST(ScanArguments, StopsAtTheFirstUsageError) {
  // Letters before the faulty one have already been handled: "-fx" records the flag, then fails at
  // x. "-number" is told as a misspelt --number, not read as -n with the value "umber".
  const struct {
    Args args;
    std::vector<std::string> met;  // before the error
    std::string error;
  } cases[] = {
      {{"a", "-x", "-q"}, {"operand a"}, "unknown option '-x'"},
      {{"--flag=on", "-x"}, {}, "option '--flag' takes no value"},
      {{"-f=on"}, {"flag="}, "unknown option '-=' in '-f=on'"},
      {{"-fx", "a"}, {"flag="}, "unknown option '-x' in '-fx'"},
      {{"-number", "1"}, {}, "unknown option '-number'; did you mean --number?"},
      {{"--lon", "a"}, {}, "option '--lon' is ambiguous: --long, --longer"},
      {{"--fla=on"}, {}, "option '--flag' takes no value"},
      {{"--numbr", "1"}, {}, "unknown option '--numbr'; did you mean --number?"},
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
