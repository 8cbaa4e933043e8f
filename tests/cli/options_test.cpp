/*
 * Checks how an argument list becomes a planned conversion: the tests hand literal arguments to
 * ParseCommandLine and compare the action, the options or the error text that come back; the files
 * they name are never created. Accepted calls go through Parsed, which also expects the Convert
 * action, and mostly on to Targets, which flattens the plan into text so that one comparison
 * covers drill files, targets and order. Refused calls must match the whole message. DefaultTarget
 * is tested directly at the end.
 */
#include "cli/convert/options.h"

#include <gtest/gtest.h>

namespace kaltrovin {
namespace {

using Args = std::vector<std::string_view>;

// The expectation is not fatal: after a refused call the caller still gets the options and goes
// on, so its own failures may follow. The first one carries the parser's message.
Options Parsed(const Args& args) {
  CommandLine line = ParseCommandLine(args);
  EXPECT_EQ(line.action, Action::Convert) << line.error;
  return line.options;
}

// Keeps the plan's order, so a reordered plan fails the comparison too.
std::vector<std::string> Targets(const Options& options) {
  std::vector<std::string> targets;
  for (const PlannedConversion& conversion : options.conversions) {
    targets.push_back(conversion.drillFile + " -> " + conversion.targetFile);
  }
  return targets;
}

TEST(ParseCommandLine, ShortAndLongFormsSetTheSameOptions) {
  // In "-qttools.txt" the rest after t is the value, while "-qt" takes the next argument. "--prev"
  // is long enough to single out --preview; "--pre" would fit --prepare as well.
  const Args forms[] = {
      {"-t", "tools.txt", "-s", "p.ini", "-o", "out.plv", "--preview", "map.svg", "-q", "a.drl"},
      {"--tools", "tools.txt", "--settings", "p.ini", "--output", "out.plv", "--preview", "map.svg",
       "--quiet", "a.drl"},
      {"--tools=tools.txt", "--settings=p.ini", "--output=out.plv", "--preview=map.svg", "a.drl",
       "-q"},
      // GNU habits: bundled and attached short options, beginnings of long ones.
      {"-qttools.txt", "-sp.ini", "-oout.plv", "--prev", "map.svg", "a.drl"},
      {"-qt", "tools.txt", "--set=p.ini", "--out", "out.plv", "--previ=map.svg", "a.drl"},
  };
  for (const Args& args : forms) {
    SCOPED_TRACE(args.front());
    Options options = Parsed(args);
    EXPECT_EQ(options.toolTableFile, "tools.txt");
    EXPECT_EQ(options.settingsFile, "p.ini");
    EXPECT_EQ(options.previewFile, "map.svg");
    EXPECT_TRUE(options.quiet);
    EXPECT_EQ(Targets(options), std::vector<std::string>{"a.drl -> out.plv"});
  }
}

TEST(ParseCommandLine, OptionalPartsStayUnsetWhenNotGiven) {
  Options options = Parsed({"a.drl", "-t", "tools.txt"});
  EXPECT_EQ(options.settingsFile, std::nullopt);
  EXPECT_EQ(options.previewFile, std::nullopt);
  EXPECT_FALSE(options.quiet);
}

TEST(ParseCommandLine, EachDrillFileGetsItsOwnTargetInOrder) {
  EXPECT_EQ(Targets(Parsed({"-t", "t", "b.drl", "dir/a.txt", "c"})),
            (std::vector<std::string>{"b.drl -> b.plv", "dir/a.txt -> dir/a.plv", "c -> c.plv"}));
  // Standard output may be shared by several drill files, unlike a named target, which two files
  // may not share.
  EXPECT_EQ(Targets(Parsed({"-t", "t", "-o", "-", "b.drl", "a.drl"})),
            (std::vector<std::string>{"b.drl -> -", "a.drl -> -"}));
}

TEST(ParseCommandLine, DoubleDashEndsTheOptionsAndALoneDashIsAFile) {
  // Behind "--" neither name acts as an option: "--help" read as one would give Action::Help and
  // fail in Parsed.
  EXPECT_EQ(Targets(Parsed({"-t", "t", "--", "-q.drl", "--help"})),
            (std::vector<std::string>{"-q.drl -> -q.plv", "--help -> --help.plv"}));
  // Standard input has no name to derive a target from, so -o is given here.
  EXPECT_EQ(Targets(Parsed({"-t", "t", "-o", "p.plv", "-"})),
            std::vector<std::string>{"- -> p.plv"});
  // One "-" is accepted as the tool table because no drill file reads standard input as well.
  EXPECT_EQ(Parsed({"-t", "-", "a.drl", "b.drl"}).toolTableFile, "-");
}

TEST(ParseCommandLine, TheLastOfARepeatedOptionWins) {
  EXPECT_EQ(Parsed({"-t", "first", "--tools", "second", "a"}).toolTableFile, "second");
}

TEST(ParseCommandLine, HelpAndVersionNeedNothingElse) {
  EXPECT_EQ(ParseCommandLine({"--help"}).action, Action::Help);
  EXPECT_EQ(ParseCommandLine({"-h"}).action, Action::Help);
  EXPECT_EQ(ParseCommandLine({"a.drl", "--version"}).action, Action::Version);
  EXPECT_EQ(ParseCommandLine({"-V"}).action, Action::Version);
  // Help wins although it comes second, so the order does not decide here.
  EXPECT_EQ(ParseCommandLine({"--version", "--help"}).action, Action::Help);
}

// A bare call is a usage error with an empty message. "-tools" is refused with a suggestion, not
// taken as -t with the value "ools", and "--verbose" gets no suggestion. "a.drl" and "a.txt" clash
// because both become "a.plv".
TEST(ParseCommandLine, UsageErrorsNameTheFault) {
  const struct {
    Args args;
    std::string error;
  } cases[] = {
      {{}, ""},  // a bare call: the usage alone
      {{"-t", "tools.txt"}, "no drill file given"},
      {{"a.drl"}, "no tool table given (-t FILE)"},
      {{"-x", "a.drl"}, "unknown option '-x'"},
      {{"-v", "a.drl"}, "unknown option '-v'"},
      {{"--tols=t", "a.drl"}, "unknown option '--tols'; did you mean --tools?"},
      {{"--setings", "s", "a.drl"}, "unknown option '--setings'; did you mean --settings?"},
      {{"-tools", "t", "a.drl"}, "unknown option '-tools'; did you mean --tools?"},
      {{"--ouptut", "o", "a.drl"}, "unknown option '--ouptut'; did you mean --output?"},
      {{"--pre", "a.drl"}, "option '--pre' is ambiguous: --preview, --prepare"},
      {{"-qx", "a.drl"}, "unknown option '-x' in '-qx'"},
      {{"--verbose", "a.drl"}, "unknown option '--verbose'"},
      {{"a.drl", "-t"}, "option '-t' needs a file name"},
      {{"a.drl", "--preview"}, "option '--preview' needs a file name"},
      {{"--quiet=yes", "a.drl"}, "option '--quiet' takes no value"},
      {{"--help=me"}, "option '--help' takes no value"},
      {{"-t", "t", "-o", "out.plv", "a.drl", "b.drl"},
       "-o FILE takes one drill file; with several, only -o - is allowed"},
      {{"-t", "t", "--preview", "m.svg", "a.drl", "b.drl"}, "--preview takes one drill file"},
      {{"-t", "t", "a.drl", "a.txt"}, "two drill files would be written to 'a.plv'"},
      {{"-t", "t", "a.drl", "a.drl"}, "two drill files would be written to 'a.plv'"},
      {{"-t", "t", "-"},
       "a drill file read from standard input needs -o FILE (-o - for standard output)"},
      {{"-t", "-", "-o", "-", "-"},
       "standard input ('-') can be read only once: it can stand for one input"},
      {{"-t", "t", "-o", "-", "-", "a.drl", "-"},
       "standard input ('-') can be read only once: it can stand for one input"},
      {{"-t", "t", "--optimise", "a.drl"},
       "--optimise says how --prepare reads the drill file: give --prepare"},
  };
  for (const auto& c : cases) {
    CommandLine line = ParseCommandLine(c.args);
    EXPECT_EQ(line.action, Action::Usage) << c.error;
    EXPECT_EQ(line.error, c.error);
  }
}

// Only the last extension goes, so "a.b.DRL" gives "a.b.plv". A dot in a directory name does not
// count, nor does a leading one: ".drl" is a whole name and gains ".plv".
TEST(DefaultTarget, ReplacesTheExtensionOfTheFileName) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"board.drl", "board.plv"},
      {"board", "board.plv"},
      {"a.b.DRL", "a.b.plv"},
      {"dir.v2/board", "dir.v2/board.plv"},
      {"/abs/dir/x.txt", "/abs/dir/x.plv"},
      {".drl", ".drl.plv"},
      {"board.plv", "board.plv"},
  };
  for (const auto& [drill, target] : cases) {
    EXPECT_EQ(DefaultTarget(drill), target) << drill;
  }
}

}  // namespace
}  // namespace kaltrovin
