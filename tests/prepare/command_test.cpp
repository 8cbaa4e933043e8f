// `kaltrovin prepare` as a user meets it: through the built binary.
#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <tuple>

#include <gtest/gtest.h>

#include "cli/run_command.h"
#include "support/drill_fixtures.h"
#include "support/test_files.h"

namespace kaltrovin::test {
namespace {

// Runs the built prepare command, and in places the plain conversion, on small drill files in a
// temporary directory, and compares exit status, both output streams and the written files with
// exact text. The fixture lays down an inch board and a millimetre profile; a test adds its own
// inputs, runs the command and reads the results back as bytes. The status is part of the
// contract: 0 for success, notes included, 1 for warnings, 2 for errors, 64 for wrong usage.
// Several tests compare preparing and then converting with the conversion's own --prepare, so the
// two routes must stay in step.
constexpr char kPreparedDefault[] =
    "M72\r\n;kaltrovin prepare unit=0.0254 drillCoordFix=0 machine=mm\r\n"
    "T1\r\nX1000Y2000\r\nX1250Y2000\r\nT2\r\nX1500Y2250\r\n";
// Positions count in steps of the unit, while the table holds millimetres. The first hole at X
// 25.4 mm is written as 25.4 / 0.0254 = 1000, but T1, 0.032 inch across, stands here as 0.8128.
constexpr char kToolsDefault[] = "T1 0.8128\r\nT2 1.016\r\n";

// GoogleTest builds a new fixture object for each test, so a test starts from its own TempDir with
// the two files of SetUp and cannot find the outputs of another test.
class PrepareCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.Write("board.drl", kStatedInchBoard);
    // With unit 1 and no fixed digits, positions come out as plain millimetres: expected text can
    // say X3.5Y3.5 where the default profile would give multiples of 0.0254.
    dir.Write("mm.ini", "[Drill]\nunit=1\ndrillCoordFix=0\n");
  }
  // The arguments are taken by value, so putting the command's name in front leaves the case
  // tables of the tests unchanged. Tests that need the conversion call RunCommand themselves,
  // since this adds "prepare" to whatever it is given.
  CommandResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), "prepare");
    return RunCommand(args, dir.path());
  }
  // The bytes come back unchanged, so CR LF counts in each comparison. A file that does not exist
  // reads as "<missing>", which the tests below use to show that a failed run wrote nothing.
  std::string Read(const std::string& name) const { return ReadBytes(dir.File(name)); }

  TempDir dir;
};

TEST_F(PrepareCommandTest, WritesBothFilesBesideTheDrillFileAndSummarises) {
  CommandResult result = Run({"board.drl"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(Read("board.prepared.drl"), kPreparedDefault);
  EXPECT_EQ(Read("board.prepared-tools.txt"), kToolsDefault);
  // The summary goes to standard error even here, where the program goes to a file. Standard
  // output stays free for the program itself, which -o - sends there.
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err,
            "board.prepared.drl: 3 holes with 2 tools, for unit 0.0254 and drillCoordFix 0, "
            "machine units mm\n"
            "  T1  0.813 mm  2 holes\n"
            "  T2  1.016 mm   1 hole\n"
            "  X 25.400 to 38.100, Y 50.800 to 57.150 mm\n"
            "  read: units inch (stated on line 3: INCH,TZ); format 2.4 (stated on line 2: "
            "FILE_FORMAT=2:4); zeros TZ (stated on line 3: INCH,TZ)\n"
            "  left out or changed: 1 comment line left out\n"
            "board.prepared-tools.txt: 2 tools, diameters for ddmUnit 1\n");
}

TEST_F(PrepareCommandTest, WritesTheToolTableBesideTheDrillFileItWrites) {
  // The folder has to exist before the run: an output path into a missing folder is an error of
  // status 2, as the case with nodir/x.drl shows.
  std::filesystem::create_directory(dir.path() / "out");
  ASSERT_EQ(Run({"-q", "-o", "out/x.drl", "board.drl"}).status, 0);
  // Without --tools-out the table's name is made from the drill output's, not the input's:
  // out/x.drl gives out/x-tools.txt.
  EXPECT_EQ(Read("out/x-tools.txt"), kToolsDefault);
  EXPECT_FALSE(std::filesystem::exists(dir.File("board.prepared-tools.txt")));
  // Where the drill file goes to standard output, the tool table stays beside the one read.
  ASSERT_EQ(Run({"-q", "-o", "-", "board.drl"}).status, 0);
  EXPECT_EQ(Read("board.prepared-tools.txt"), kToolsDefault);
}

TEST_F(PrepareCommandTest, ConvertsToTheTrueHolesWithTheSameProfile) {
  // drillCoordFix=6 writes six digits with zeros in front and no decimal point. At unit 0.001, X
  // 25.4 mm is 25,400 steps and becomes 025400.
  dir.Write("plova.ini",
            "[Drill]\nfmtHead=\nfmtLineIni0=\nfmtLineIni1=\nfmtLineIni2=\n"
            "fmtTool=T%d R%.4f%c\nfmtLine=X%.3f Y%.3f%c\nunit=0.001\ndrillCoordFix=6\n");
  ASSERT_EQ(
      Run({"-q", "-s", "plova.ini", "-o", "p.drl", "--tools-out", "p.txt", "board.drl"}).status, 0);
  EXPECT_EQ(Read("p.drl"),
            "M71\r\n;kaltrovin prepare unit=0.001 drillCoordFix=6 machine=mm\r\n"
            "T1\r\nX025400Y050800\r\nX031750Y050800\r\nT2\r\nX038100Y057150\r\n");
  // The conversion reads the digits back with the same unit: 025400 times 0.001 gives X25.400
  // again. The profile's R takes half the diameter, so 0.8128 mm in the table is printed as
  // 0.4064. A change of unit or digits on one side alone would break this round trip.
  CommandResult program =
      RunCommand({"-q", "-t", "p.txt", "-s", "plova.ini", "-o", "-", "p.drl"}, dir.path());
  EXPECT_EQ(program.status, 0) << program.err;
  EXPECT_EQ(
      program.out,
      "T1 R0.4064\r\nX25.400 Y50.800\r\nX31.750 Y50.800\r\nT2 R0.5080\r\nX38.100 Y57.150\r\n");
}

TEST_F(PrepareCommandTest, StandardOutputAndQuiet) {
  CommandResult result = Run({"-q", "-o", "-", "--tools-out", "tools.txt", "board.drl"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, kPreparedDefault);
  // -q silences the summary only. Standard error is empty because this board gives rise to no
  // warning; other tests here still find warnings and notes under -q.
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(Read("tools.txt"), kToolsDefault);
}

// The drill file is written into its temporary file as it is made, in pieces: a preparation
// that fails after many pieces, or that --strict stops, leaves the older files as they were and
// no temporary file; one that succeeds writes what standard output is given.
TEST_F(PrepareCommandTest, AFileWrittenAsItIsMadeIsPutInPlaceWholeOrNotAtAll) {
  std::string drill = "M48\nMETRIC\nT1C0.8\n%\nT1\n";
  for (int i = 1; i <= 20000; ++i) {
    // X reaches 1499.125 mm, which is 1,499,125 steps of 0.001 and needs the seven digits of
    // fixed.ini. No place comes twice: holes of equal X are at least 1,500 apart in i, so their i
    // / 1000 differs, and none can be dropped as a duplicate.
    drill += "X" + std::to_string(i % 1500) + ".125Y" + std::to_string(i / 1000) + ".5\n";
  }
  dir.Write("big.drl", drill + "M30\n");
  dir.Write("late.drl", drill + "X-1.0Y1.0\nM30\n");  // its last hole carries a sign
  dir.Write("fixed.ini", "[Drill]\nunit=0.001\ndrillCoordFix=7\n");
  dir.Write("out.drl", "older drill file");
  dir.Write("out-tools.txt", "older tool table");
  // Collects the bare names in the directory, so that a temporary file left behind by a failed run
  // shows up as an extra name, whatever it is called.
  const auto files = [&] {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      names.insert(entry.path().filename().string());
    }
    return names;
  };
  // Taken after the inputs and the older outputs are written and before the first run, so the two
  // runs that fail must leave exactly this set.
  const std::set<std::string> before = files();

  CommandResult failed = Run({"-q", "-s", "fixed.ini", "-o", "out.drl", "late.drl"});
  EXPECT_EQ(failed.status, 2);
  EXPECT_NE(failed.err.find("late.drl:20006: the hole at X -1.000 mm"), std::string::npos)
      << failed.err;
  // Holes moved 3 m out: a warning, which --strict makes an error.
  CommandResult strict = Run({"-q", "--strict", "--origin", "-3000,0", "-o", "out.drl", "big.drl"});
  // The shift adds 3,000 mm to each X, so no sign stands in the way here. What stops the run is
  // the warning about holes more than 2 m from 0,0, which without --strict would end in status 1
  // with the files written.
  EXPECT_EQ(strict.status, 2);
  EXPECT_EQ(Read("out.drl").substr(0, 100), "older drill file");
  EXPECT_EQ(Read("out-tools.txt"), "older tool table");
  EXPECT_EQ(files(), before);

  CommandResult written = Run({"-q", "-s", "fixed.ini", "-o", "out.drl", "big.drl"});
  CommandResult shown =
      Run({"-q", "-s", "fixed.ini", "-o", "-", "--tools-out", "shown.txt", "big.drl"});
  EXPECT_EQ(written.status, shown.status);
  // A hole takes 18 bytes here: X and seven digits, Y and seven digits, CR LF. 20,000 of them make
  // 360,000 bytes, above the 262,144 asked for. With far fewer holes this test would no longer
  // cover output in several pieces.
  EXPECT_GT(shown.out.size(), std::size_t{1} << 18);  // several pieces
  // Compared as a plain truth value, so that a mismatch does not print two programs of hundreds of
  // kilobytes into the test log.
  EXPECT_TRUE(Read("out.drl") == shown.out);
  EXPECT_EQ(Read("out-tools.txt"), Read("shown.txt"));
}

TEST_F(PrepareCommandTest, WarnsOfWhatIsLeftOutOrInferredWithStatus1) {
  dir.Write("slots.drl",
            "M48\nMETRIC\nT1C1.0\n%\nT1\nX1.0Y1.0\nX2.0Y1.0G85X4.0Y1.0\nX2.0Y1.0G85X4.0Y1.0\n"
            "T101C0.5\nT101\nX3.5Y3.5\nM30\n");
  CommandResult result = Run({"-s", "mm.ini", "--slots", "leave", "slots.drl"});
  // Leaving the slots out was asked for, yet the status is 1: the program lacks something the
  // drill file holds, and a script that looks only at the status has to notice.
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("kaltrovin: warning: slots.drl:7: slot left out (a drill program "
                            "cannot mill it) (2 lines like it): X2.0Y1.0G85X4.0Y1.0\n"),
            std::string::npos)
      << result.err;
  EXPECT_NE(result.err.find("  T2  0.500 mm  1 hole  (T101 in the drill file)\n"),
            std::string::npos)
      << result.err;
  // The smallest drill first: the 0.5 mm tool before the 1 mm one.
  EXPECT_EQ(Read("slots.prepared.drl"),
            "M71\r\n;kaltrovin prepare unit=1 drillCoordFix=0 machine=mm\r\n"
            "T2\r\nX3.5Y3.5\r\nT1\r\nX1Y1\r\n");

  // Without a header, a row of pins on 2.54 mm tells millimetres.
  dir.Write("bare.drl", "T1\nX10160Y20320\nX12700Y20320\nX15240Y20320\nX17780Y20320\n");
  // Read as mm 3.3, the X values are 10.16, 12.70, 15.24 and 17.78 mm: three steps of 2.54 mm over
  // a span of 7.62 mm. Read as inch 2.4, a step of 2540 would be 0.254 inch or 6.4516 mm, which is
  // on no such grid.
  result = Run({"-q", "bare.drl"});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("kaltrovin: warning: bare.drl: read as mm 3.3 with trailing zeros "
                            "kept, which the drill file does not state, by its holes: 100 % of 3 "
                            "steps between neighbouring holes are whole multiples of 2.54 or 1.27 "
                            "mm; the holes span 7.62 x 0.00 mm; next comes inch 2.4"),
            std::string::npos)
      << result.err;
  // Four pins are few: the runner-up is told with the options that take it.
  EXPECT_NE(result.err.find("which kaltrovin prepare --units inch --format 2.4 --zeros tz takes\n"),
            std::string::npos)
      << result.err;
  EXPECT_NE(result.err.find("kaltrovin: warning: bare.drl:2: tool 1 drills 4 holes, but the "
                            "drill file gives no diameter for it"),
            std::string::npos)
      << result.err;
  // Overridden, the reading is no longer inferred; only the missing diameter is told.
  result = Run({"-q", "--units", "inch", "--format", "2.4", "--zeros", "tz", "bare.drl"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err.find("bare.drl: units"), std::string::npos) << result.err;
}

// Slots drilled as hits of their own tool, counted per tool; a tool that cuts slots alone keeps
// its place in the table beside a round-hole tool of the same diameter.
TEST_F(PrepareCommandTest, DrillsSlotsAsHitsAndCountsThem) {
  // T2 holds two slots of 1 mm, one given by G85 and one routed with G00, M15, G01 and M16. Each
  // is covered in five steps of 0.2 mm, thus six hits with both ends included. Twelve hits and the
  // one round hole of T1 make the 13 holes of the summary.
  dir.Write("slots.drl",
            "M48\nMETRIC\nT1C1.0\nT2C1.0\n%\nT1\nX1.0Y1.0\nT2\nX2.0Y1.0G85X3.0Y1.0\n"
            "G00X5.0Y1.0\nM15\nG01X5.0Y2.0\nM16\nG05\nM30\n");
  CommandResult result = Run({"-s", "mm.ini", "slots.drl"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.err.find("slots.prepared.drl: 13 holes with 2 tools"), std::string::npos)
      << result.err;
  EXPECT_NE(result.err.find("  T1  1.000 mm   1 hole\n"
                            "  T2  1.000 mm  0 holes, 2 slots drilled as 12 hits\n"),
            std::string::npos)
      << result.err;
  // The conversion looks tools up by number, so both must stay in the table although their
  // diameters are equal: merging them would mix the hits of the slots with the round holes.
  EXPECT_EQ(Read("slots.prepared-tools.txt"), "T1 1\r\nT2 1\r\n");
  EXPECT_EQ(Read("slots.prepared.drl"),
            "M71\r\n;kaltrovin prepare unit=1 drillCoordFix=0 machine=mm\r\n"
            "T1\r\nX1Y1\r\nT2\r\nX2Y1\r\nX2.2Y1\r\nX2.4Y1\r\nX2.6Y1\r\nX2.8Y1\r\nX3Y1\r\n"
            "X5Y1\r\nX5Y1.2\r\nX5Y1.4\r\nX5Y1.6\r\nX5Y1.8\r\nX5Y2\r\n");

  // A cusp of 0.2 mm lets a 1 mm tool step 0.8 mm: a millimetre in two steps.
  result = Run(
      {"-q", "-s", "mm.ini", "--slot-cusp", "0.2", "-o", "-", "--tools-out", "t.txt", "slots.drl"});
  // Two neighbouring hits of radius 0.5 mm at a step of 0.8 mm leave a ridge of 0.5 - sqrt(0.25 -
  // 0.16) = 0.2 mm. A slot of 1 mm needs 1 / 0.8 = 1.25 steps, rounded up to two equal ones of 0.5
  // mm, so that both ends are still hit.
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out,
            "M71\r\n;kaltrovin prepare unit=1 drillCoordFix=0 machine=mm\r\n"
            "T1\r\nX1Y1\r\nT2\r\nX2Y1\r\nX2.5Y1\r\nX3Y1\r\nX5Y1\r\nX5Y1.5\r\nX5Y2\r\n");

  // A cusp of 0 is refused along with negative values and text, because no finite number of round
  // hits leaves a perfectly straight edge.
  for (const char* wrong : {"0", "-1", "x"}) {
    result = Run({"--slot-cusp", wrong, "slots.drl"});
    EXPECT_EQ(result.status, 64) << wrong;
    EXPECT_NE(result.err.find("--slot-cusp takes a length in millimetres above 0"),
              std::string::npos)
        << result.err;
  }
  result = Run({"--slots", "mill", "slots.drl"});
  EXPECT_EQ(result.status, 64);
  EXPECT_NE(result.err.find("--slots takes drill|leave, not"), std::string::npos) << result.err;
}

// An Allegro file names no units, no format and no diameters: its log gives them all.
TEST_F(PrepareCommandTest, TheReportGivesWhatTheDrillFileLeavesOut) {
  dir.Write("allegro.drl", "%\nG90\nT01\nX004450Y000200\nT02\nX009874Y002026\nM30\n");
  dir.Write("ncdrill.log",
            " FORMAT   \t\t2.4\n OUTPUT-UNITS\t\tENGLISH\n"
            "     T01    1.  12.0000    0.0000/  0.0000      PLATED        241\n"
            "     T02    2.  30.0000    0.0000/  0.0000      PLATED          3\n");
  CommandResult result = Run({"-s", "mm.ini", "--report", "ncdrill.log", "allegro.drl"});
  // What the report the user named gives is a fact, told as a note.
  EXPECT_EQ(result.status, 0) << result.err;
  // The log gives its sizes in thousandths of an inch: 12.0000 is 12 x 0.0254 = 0.3048 mm, and
  // 30.0000 is 0.762 mm.
  EXPECT_EQ(Read("allegro.prepared-tools.txt"), "T1 0.3048\r\nT2 0.762\r\n");
  // With the log's format 2.4 and inches, X004450 is 0.4450 inch or 11.303 mm, and X009874 is
  // 0.9874 inch or 25.07996 mm. The last is written with all its decimals, not rounded to the
  // micron.
  EXPECT_EQ(Read("allegro.prepared.drl"),
            "M71\r\n;kaltrovin prepare unit=1 drillCoordFix=0 machine=mm\r\n"
            "T1\r\nX11.303Y0.508\r\nT2\r\nX25.07996Y5.14604\r\n");
  EXPECT_NE(result.err.find("kaltrovin: note: allegro.drl: units inch (from the report"),
            std::string::npos)
      << result.err;
}

TEST_F(PrepareCommandTest, OptimiseTellsTheTravel) {
  // With the origin at the smallest corner the holes lie at 0,0, at 6.35,0 and at 12.7,6.35 mm.
  // The way is 6.35 + 8.980 = 15.330 mm. The file's order is already the shortest one for these
  // tools, so both figures agree.
  CommandResult result = Run({"--optimise", "--origin", "min", "board.drl"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.err.find("  travel 15.330 mm before, 15.330 mm after\n"), std::string::npos)
      << result.err;
  EXPECT_EQ(Read("board.prepared.drl"),
            "M72\r\n;kaltrovin prepare unit=0.0254 drillCoordFix=0 machine=mm\r\n"
            "T1\r\nX0Y0\r\nX250Y0\r\nT2\r\nX500Y250\r\n");
}

// The fuzzer's file that once corrupted the heap: a hole 10^160 mm out, whose squared distance
// is infinite. Both holes are kept in the order of the file, the travel is finite.
TEST_F(PrepareCommandTest, OptimiseWithAHoleFarBeyondReach) {
  // The square of 1e160 would be 1e320, above the largest double of about 1.8e308. Code that
  // orders holes by squared distance therefore meets infinity here and must still come to an end
  // with each hole taken once.
  dir.Write("far.drl",
            "M48\nMETRIC\nT1C1.0\n%\nT1\nX0.0Y0.0\nX1" + std::string(160, '0') + ".0Y0.0\nM30\n");
  CommandResult result = Run({"--optimise", "-s", "mm.ini", "far.drl"});
  // Both statuses mean that the run came to its regular end and wrote its files. Whether so
  // distant a hole also draws a warning is left to other tests.
  EXPECT_TRUE(result.status == 0 || result.status == 1) << result.status << result.err;
  EXPECT_NE(Read("far.prepared.drl").find("\r\nT1\r\nX0Y0\r\nX1.0"), std::string::npos)
      << Read("far.prepared.drl");
  EXPECT_NE(result.err.find("  travel 1.0000000000000002e+160 mm before"), std::string::npos)
      << result.err;
}

// Status 2: nothing is written where an input cannot be read, an output would be an input, or
// the profile cannot carry the holes.
TEST_F(PrepareCommandTest, FilesThatCannotBeReadOrWritten) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  // Paths are compared as files, not as text: ./board.drl is recognised as the input board.drl,
  // and both.txt and ./both.txt as one output although neither exists yet. The check has to come
  // before the writing, or the input would already be lost when the error is told.
  const Case cases[] = {
      {{"missing.drl"},
       "kaltrovin: error: drill file 'missing.drl' cannot be read: No such file or directory\n"},
      {{"-s", "missing.ini", "board.drl"},
       "kaltrovin: error: settings file 'missing.ini' cannot be read\n"},
      {{"--report", "missing.dri", "board.drl"},
       "kaltrovin: error: report 'missing.dri' cannot be read: No such file or directory\n"},
      {{"-o", "./board.drl", "board.drl"},
       "kaltrovin: error: './board.drl' is an input of this run: it is not written over\n"},
      {{"-s", "mm.ini", "--tools-out", "mm.ini", "board.drl"},
       "kaltrovin: error: 'mm.ini' is an input of this run: it is not written over\n"},
      {{"-o", "nodir/x.drl", "board.drl"},
       "kaltrovin: error: 'nodir/x.drl' cannot be written: No such file or directory\n"},
      // Two outputs of one new name: the tool table would take the drill file's place.
      {{"-o", "both.txt", "--tools-out", "./both.txt", "board.drl"},
       "kaltrovin: error: 'both.txt' and './both.txt' are the same file\n"},
      {{"--mirror", "x", "-s", "fixed.ini", "board.drl"},
       "kaltrovin: error: board.drl:8: the hole at X -25.400 mm, Y 50.800 mm cannot be written "
       "for unit 0.0254 and drillCoordFix 6: fixed-width digits carry no sign (--origin min "
       "moves every hole to positive coordinates); so are 2 more holes; drillCoordFix=0 (decimal "
       "numbers) carries every position and changes nothing in the program\n"},
  };
  // Sets the digits but no unit, so the unit stays at its default of 0.0254. Mirrored in X, the
  // first hole moves from 25.4 to -25.4 mm, and digits of fixed width have no place for the minus.
  dir.Write("fixed.ini", "[Drill]\ndrillCoordFix=6\n");
  for (const Case& c : cases) {
    CommandResult result = Run(c.args);
    EXPECT_EQ(result.status, 2) << c.args[0];
    // The whole of standard error is compared, so a failing run must tell its one error and
    // nothing else: no summary and no second message that only follows from the first.
    EXPECT_EQ(result.err, c.error);
    EXPECT_EQ(Read("board.prepared.drl"), "<missing>") << c.args[0];
  }
  // The inputs must come through byte for byte, above all in the cases that name one of them as an
  // output.
  EXPECT_EQ(Read("board.drl"), kStatedInchBoard);
  EXPECT_EQ(Read("mm.ini"), "[Drill]\nunit=1\ndrillCoordFix=0\n");
}

// The conversion with --prepare converts the copy that prepare would write, in memory: the same
// program as prepare and then the conversion, with the file's own tools unless -t names a table.
// Diameters no drill has fail the preparation; holes far beyond any machine's table and tools
// that are usually milled are told.
TEST_F(PrepareCommandTest, ImplausibleSizesAndPlaces) {
  // The point given to --origin becomes 0,0, so it is subtracted: 2 - (-3000) puts a hole at 3002
  // mm, which is a warning. With 1e308 the position itself is still a number, but divided by
  // 0.0254 it exceeds the largest double, so no text can be written for it and the run fails.
  const struct {
    std::string what;
    std::string drill;
    std::vector<std::string> options;
    int status;
    std::string told;
  } cases[] = {
      {"a negative diameter",
       "M48\nMETRIC\nT1C-1.0\n%\nT1\nX1.0Y1.0\n",
       {},
       2,
       "kaltrovin: error: p.drl:3: tool 1 drills holes, but its diameter -1 mm is none a drill "
       "has\n"},
      {"a zero diameter",
       "M48\nMETRIC\nT1C0\n%\nT1\nX1.0Y1.0\n",
       {},
       2,
       "kaltrovin: error: p.drl:3: tool 1 drills holes, but its diameter 0 mm is none a drill "
       "has\n"},
      {"a hole 2.5 m out",
       "M48\nMETRIC\nT1C0.8\n%\nT1\nX2500.0Y1.0\nX1.0Y1.0\n",
       {},
       1,
       "kaltrovin: warning: p.drl:6: 1 hole lies more than 2 m from 0,0 once placed, up to X "
       "2500.000 mm, Y 1.000 mm here: no machine's table reaches that (check the units, --origin "
       "and incremental steps)\n"},
      {"holes moved out of every number by the origin",
       "M48\nMETRIC\nT1C0.8\n%\nT1\nX1.0Y1.0\n",
       {"--origin", "1e308,-1e308"},
       2,
       "kaltrovin: error: p.drl:6: the hole at X -1e+308 mm, Y 1e+308 mm cannot be written for "
       "unit 0.0254 and drillCoordFix 0: unit 0.0254 gives no number for it\n"},
      {"holes moved out by the origin",
       "M48\nMETRIC\nT1C0.8\n%\nT1\nX1.0Y1.0\nX2.0Y1.0\n",
       {"--origin", "-3000,0"},
       1,
       "kaltrovin: warning: p.drl:7: 2 holes lie more than 2 m from 0,0 once placed, up to X "
       "3002.000 mm"},
      {"a tool of 12.5 mm",
       "M48\nMETRIC\nT1C12.5\n%\nT1\nX1.0Y1.0\n",
       {},
       0,
       "kaltrovin: note: p.drl:6: tool 1 is 12.500 mm across: holes this large are usually "
       "milled, not drilled\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    dir.Write("p.drl", c.drill);
    std::vector<std::string> args = {"-q", "p.drl"};
    args.insert(args.begin(), c.options.begin(), c.options.end());
    CommandResult result = Run(args);
    EXPECT_EQ(result.status, c.status);
    // Only the start is compared, since more text may follow what the case lists: the warning for
    // the shifted holes goes on after its X.
    EXPECT_EQ(result.err.substr(0, c.told.size()), c.told);
    // Ties the output to the status in both directions: status 2 must leave no file, and status 0
    // or 1 must leave one.
    EXPECT_EQ(Read("p.prepared.drl") == "<missing>", c.status == 2);
    // The cases share one file name. Without the removal, the output of a case that succeeds would
    // still be there for a later one that must fail. Removing a file that does not exist is not an
    // error.
    std::filesystem::remove(dir.File("p.prepared.drl"));
  }
}

// Eight pins 1000 digits apart and nothing else: 0.1 inch as well as 1 mm. Rather than write a
// program that is as likely wrong, prepare and the conversion's --prepare stop and name both.
TEST_F(PrepareCommandTest, StopsWhereTheHolesFitTwoReadingsAlike) {
  // The X step of 1000 digits is 0.1 inch in format 2.4 and 1.000 mm in format 3.3. Both are round
  // distances, and Y never changes, so the places of the holes give no ground for preferring one
  // reading.
  dir.Write("row.drl",
            "%\nT1\nX005000Y003000\nX006000Y003000\nX007000Y003000\nX008000Y003000\n"
            "X009000Y003000\nX010000Y003000\nX011000Y003000\nX012000Y003000\nM30\n");
  CommandResult result = Run({"-s", "mm.ini", "row.drl"});
  EXPECT_EQ(result.status, 2);
  // rfind with a start position of 0 can match only at the very front, so this checks how the
  // message begins without fixing the figures in its brackets.
  EXPECT_EQ(result.err.rfind("kaltrovin: error: row.drl: nothing states the file's units or digit "
                             "format, and the holes fit inch 2.4 with leading zeros kept (",
                             0),
            0u)
      << result.err;
  EXPECT_NE(result.err.find(") as well as mm 3.3 with leading zeros kept ("), std::string::npos)
      << result.err;
  EXPECT_NE(result.err.find("): --units inch --format 2.4 --zeros lz or --units mm --format 3.3 "
                            "--zeros lz decides\n"),
            std::string::npos)
      << result.err;
  EXPECT_EQ(Read("row.prepared.drl"), "<missing>");

  CommandResult converted =
      RunCommand({"--prepare", "-s", "mm.ini", "-o", "row.plv", "row.drl"}, dir.path());
  EXPECT_EQ(converted.status, 2);
  EXPECT_NE(converted.err.find("row.drl: nothing states the file's units or digit format"),
            std::string::npos)
      << converted.err;
  EXPECT_EQ(Read("row.plv"), "<missing>");

  // Either option set decides; the tool without a diameter is still told.
  result =
      Run({"-q", "-s", "mm.ini", "--units", "mm", "--format", "3.3", "--zeros", "lz", "row.drl"});
  EXPECT_EQ(result.status, 1) << result.err;
  const std::string kMark = "M71\r\n;kaltrovin prepare unit=1 drillCoordFix=0 machine=mm\r\n";
  // 005000 in format 3.3 is 5.000 mm. The 20 characters after the mark reach through the third
  // hole, enough to show both the scale and the step.
  EXPECT_EQ(Read("row.prepared.drl").substr(0, kMark.size() + 20),
            kMark + "T1\r\nX5Y3\r\nX6Y3\r\nX7Y3")
      << result.err;
  // The units alone decide: format and zeros are then still worked out from the holes. 005000 in
  // format 2.4 is 0.5 inch, hence X12.7, and 003000 gives Y7.62.
  result = Run({"-q", "-s", "mm.ini", "--units", "inch", "row.drl"});
  EXPECT_EQ(result.status, 1) << result.err;
  EXPECT_EQ(Read("row.prepared.drl").substr(0, kMark.size() + 16), kMark + "T1\r\nX12.7Y7.62\r\n")
      << result.err;
}

TEST_F(PrepareCommandTest, TheConversionPreparesInOneStep) {
  // Unlike the profile of the round trip above, this one prints the name of its input in the first
  // line through %s. That line is where the two routes are bound to differ.
  dir.Write("plova.ini",
            "[Drill]\nfmtHead=%s|\nfmtLineIni0=\nfmtLineIni1=\nfmtLineIni2=\n"
            "fmtTool=T%d R%.4f%c\nfmtLine=X%.3f Y%.3f%c\nunit=0.001\ndrillCoordFix=6\n");
  ASSERT_EQ(Run({"-q", "-s", "plova.ini", "board.drl"}).status, 0);
  CommandResult twoSteps = RunCommand(
      {"-q", "-t", "board.prepared-tools.txt", "-s", "plova.ini", "-o", "-", "board.prepared.drl"},
      dir.path());
  CommandResult oneStep =
      RunCommand({"-q", "--prepare", "-s", "plova.ini", "-o", "-", "board.drl"}, dir.path());
  EXPECT_EQ(oneStep.status, 0) << oneStep.err;
  // The two-step program names board.prepared.drl at its head and the one-step program board.drl.
  // The head is therefore replaced, with + 2 stepping over CR LF, and everything behind it has to
  // agree byte for byte.
  EXPECT_EQ(oneStep.out, "board.drl\r\n" + twoSteps.out.substr(twoSteps.out.find("\r\n") + 2));
  EXPECT_EQ(oneStep.out.substr(oneStep.out.find("\r\n") + 2),
            "T1 R0.4064\r\nX25.400 Y50.800\r\nX31.750 Y50.800\r\nT2 R0.5080\r\nX38.100 "
            "Y57.150\r\n");

  dir.Write("table.txt", "T1 2\nT2 3\n");
  CommandResult ownTable =
      RunCommand({"-q", "--prepare", "-t", "table.txt", "-s", "plova.ini", "-o", "-", "board.drl"},
                 dir.path());
  // T1 is 2 mm in the table, so its radius is 1.0000. The 0.4064 of the drill file's own diameter
  // would mean that -t had been ignored.
  EXPECT_NE(ownTable.out.find("T1 R1.0000\r\n"), std::string::npos) << ownTable.out;

  dir.Write("bare.drl", "T1\nX10000Y20000\nX12500Y20000\n");
  CommandResult inferred =
      RunCommand({"-q", "--prepare", "-s", "plova.ini", "-o", "bare.plv", "bare.drl"}, dir.path());
  // An inferred reading costs status 1 in the conversion too: the warning of the preparation is
  // passed on, not swallowed because the copy exists only in memory.
  EXPECT_EQ(inferred.status, 1);
  EXPECT_NE(inferred.err.find("kaltrovin: warning: bare.drl: read as inch 2.4"), std::string::npos)
      << inferred.err;

  // The hole is on the third line of standard input, which the message calls "-". Its X is
  // negative and the profile asks for six fixed digits, so preparation fails before there is
  // anything to convert.
  CommandResult refused = RunCommand({"--prepare", "-s", "plova.ini", "-o", "out.plv", "--", "-"},
                                     dir.path(), "INCH\nT1\nX-10000Y20000\n");
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("kaltrovin: error: -:3: the hole at X -"), std::string::npos)
      << refused.err;
}

// Every option of prepare that says how the drill file is read, placed or ordered means the same
// with the conversion's --prepare.
TEST_F(PrepareCommandTest, TheConversionTakesPreparesReadingOptions) {
  // This profile leaves drillCoordFix out on purpose of the data: bare.drl has holes at negative X
  // and Y, and some of the readings below keep them there, which fixed digits would refuse.
  dir.Write("plova.ini",
            "[Drill]\nfmtHead=%s|\nfmtLineIni0=\nfmtLineIni1=\nfmtLineIni2=\n"
            "fmtTool=T%d R%.4f%c\nfmtLine=X%.3f Y%.3f%c\nunit=0.001\n");
  dir.Write("bare.drl", "T1C0.8\nX10000Y20000\nX-12500Y20000\nT2C1.0\nX500Y-700\n");
  // The spellings vary as well as the values: joined with "=", given as a separate argument, or
  // shortened as in --form and --zer. Both commands have to take them alike.
  const std::vector<std::string> readings[] = {
      {"--format", "3.3", "--units=mm", "--zeros", "tz"},
      {"--mirror=x", "--rotate", "90", "--origin", "min"},
      {"--optimise", "--machine-units", "inch", "--form=2.4", "--zer=lz"},
      {"--zeros=lz", "--origin=1,-2"},
  };
  std::set<std::string> programs;  // each reading its own, so that none is left unread
  for (const auto& reading : readings) {
    std::vector<std::string> prepare = {"-q", "-s", "plova.ini", "bare.drl"};
    prepare.insert(prepare.end(), reading.begin(), reading.end());
    // Status 1 is allowed because the drill file states neither units nor format, so a reading
    // that does not give them all is inferred with a warning.
    ASSERT_LE(Run(prepare).status, 1) << reading.front();
    CommandResult twoSteps = RunCommand(
        {"-q", "-t", "bare.prepared-tools.txt", "-s", "plova.ini", "-o", "-", "bare.prepared.drl"},
        dir.path());
    std::vector<std::string> convert = {"-q", "--prepare", "-s",      "plova.ini",
                                        "-o", "-",         "bare.drl"};
    convert.insert(convert.end(), reading.begin(), reading.end());
    CommandResult oneStep = RunCommand(convert, dir.path());
    // Cuts off the first line, which names a different input on each route, and compares all that
    // follows.
    EXPECT_EQ(oneStep.out.substr(oneStep.out.find("\r\n")),
              twoSteps.out.substr(twoSteps.out.find("\r\n")))
        << reading.front();
    programs.insert(oneStep.out.substr(oneStep.out.find("\r\n")));
  }
  // The set keeps equal programs once. An option that both commands ignored would pass the
  // comparison above, but would tend to show here as fewer programs than readings.
  EXPECT_EQ(programs.size(), std::size(readings));
  // Without --prepare nothing would use --rotate, so it is refused as wrong usage. t.txt is never
  // written by this test: the options are judged before a file is read.
  CommandResult alone = RunCommand({"-t", "t.txt", "--rotate", "90", "bare.drl"}, dir.path());
  EXPECT_EQ(alone.status, 64);
  EXPECT_TRUE(alone.err.starts_with(
      "kaltrovin: --rotate says how --prepare reads the drill file: give --prepare\n"))
      << alone.err;
}

// A board of two files in different units and formats, a rack of the machine, a panel of 2 x 3:
// the program, converted, drills every hole of the six boards with the rack's drills.
constexpr char kPlated[] =
    "M48\n;TYPE=PLATED\nINCH,TZ\n;FILE_FORMAT=2:4\nT1C0.0315\nT2C0.0400\n%\n"
    "T1\nX1000Y1000\nX5000Y1000\nT2\nX3000Y4000\nM30\n";
// Nothing in this text states the plating; the NPTH in the file's name has to supply it. With the
// inch file above, the board has five holes: three at about 0.8 mm, one at 1.016 mm and one at 3
// mm.
constexpr char kUnplated[] =
    "M48\nMETRIC\nT1C3.0\nT2C0.8\n%\nT1\nX2.54Y10.16\nT2\nX20.0Y20.0\nM30\n";

TEST_F(PrepareCommandTest, ABoardOfTwoFilesOnARackInAPanelConvertsToEveryHole) {
  dir.Write("board-PTH.drl", kPlated);
  dir.Write("board-NPTH.drl", kUnplated);
  dir.Write("rack.txt", "# the machine's rack\nT4 0.80\nT7 1.0   # 1.016 mm holes too\nT2 3.0\n");
  dir.Write("plova.ini",
            "[Drill]\nfmtHead=\nfmtLineIni0=\nfmtLineIni1=\nfmtLineIni2=\n"
            "fmtTool=T%d R%.4f%c\nfmtLine=X%.3f Y%.3f%c\nunit=0.001\ndrillCoordFix=0\n");
  // The undersize of 0.02 lets the 1.0 mm drill make the 1.016 mm hole, which is 0.016 mm larger.
  // The 0.8001 mm tool, 0.0315 inch, goes to T4 in the same run, and so does the unplated 0.8 mm
  // tool.
  CommandResult result =
      Run({"-s", "plova.ini", "--rack", "rack.txt", "--undersize", "0.02", "--panel", "2x3",
           "--pitch", "30,25", "board-PTH.drl", "board-NPTH.drl"});
  ASSERT_EQ(result.status, 0) << result.err;
  // Five holes on each of six boards make 30. T4 takes three of the five, hence its 18, while T7
  // and T2 take one each and come to 6.
  EXPECT_NE(result.err.find("board-PTH.prepared.drl: 30 holes with 3 tools"), std::string::npos)
      << result.err;
  EXPECT_NE(result.err.find("  T4  0.800 mm  18 holes  plated and non-plated\n"), std::string::npos)
      << result.err;
  EXPECT_NE(result.err.find("  T7  1.000 mm   6 holes  plated (stated on line 2)\n"),
            std::string::npos)
      << result.err;
  EXPECT_NE(result.err.find("  board-NPTH.drl: read: units mm (stated on line 2: METRIC); "
                            "coordinates with decimal points\n"),
            std::string::npos)
      << result.err;
  // The difference is the drill less the board's tool, so a drill that is too small shows as
  // negative: 1.000 - 1.016 = -0.016. The map keeps one row per tool of each file, even where two
  // rows share a drill.
  EXPECT_NE(result.err.find("  rack map:\n"
                            "    board tool         diameter  drill        difference  holes\n"
                            "    board-PTH.drl T1   0.800 mm  T4 0.800 mm  0.000 mm    12 holes\n"
                            "    board-PTH.drl T2   1.016 mm  T7 1.000 mm  -0.016 mm   6 holes\n"
                            "    board-NPTH.drl T1  3.000 mm  T2 3.000 mm  0.000 mm    6 holes\n"
                            "    board-NPTH.drl T2  0.800 mm  T4 0.800 mm  0.000 mm    6 holes\n"
                            "  panel of 2 x 3 boards at a pitch of X 30.000 mm, Y 25.000 mm\n"),
            std::string::npos)
      << result.err;
  // The table is sorted by tool number, while the program runs by size. The order 2, 4, 7 here and
  // 4, 7, 2 at the end of this test are both right.
  EXPECT_EQ(Read("board-PTH.prepared-tools.txt"), "T2 3\r\nT4 0.8\r\nT7 1\r\n");

  CommandResult program = RunCommand({"-q", "-t", "board-PTH.prepared-tools.txt", "-s", "plova.ini",
                                      "-o", "-", "board-PTH.prepared.drl"},
                                     dir.path());
  ASSERT_EQ(program.status, 0) << program.err;
  // The expected holes: each board's, at its rack drill, once per board of the panel.
  const std::vector<std::tuple<int, double, double>> board = {
      {4, 2.54, 2.54}, {4, 12.7, 2.54}, {7, 7.62, 10.16}, {2, 2.54, 10.16}, {4, 20, 20}};
  // Multisets leave the order of the holes open but count them, so a hole that is missing or
  // drilled twice is found. Positions are kept as text in the profile's own %.3f form, which
  // spares a tolerance.
  std::multiset<std::tuple<int, std::string>> expected;
  for (const auto& [tool, x, y] : board) {
    for (int column = 0; column < 2; ++column) {
      for (int row = 0; row < 3; ++row) {
        char line[64];
        // Columns move X by 30 mm and rows move Y by 25 mm. The hole at 12.7, 2.54 thus appears on
        // the last board, column 1 and row 2, as X42.700 Y52.540.
        std::snprintf(line, sizeof line, "X%.3f Y%.3f", x + 30 * column, y + 25 * row);
        expected.emplace(tool, line);
      }
    }
  }
  std::multiset<std::tuple<int, std::string>> drilled;
  // Notes each tool line as it comes. A program that changed tools board by board would repeat
  // numbers here, although its holes would still match.
  std::vector<int> toolLines;
  std::istringstream lines(program.out);
  int tool = 0;
  for (std::string line; std::getline(lines, line);) {
    // getline splits at LF and leaves the CR. The profile's head formats are empty, so each line
    // is a tool or a hole and still has a first character once the CR is gone.
    line.pop_back();  // CR
    if (line[0] == 'T') {
      tool = std::stoi(line.substr(1));
      toolLines.push_back(tool);
    } else {
      drilled.emplace(tool, line);
    }
  }
  EXPECT_EQ(drilled, expected);
  EXPECT_EQ(toolLines, (std::vector<int>{4, 7, 2}));  // smallest drill first, each once
}

TEST_F(PrepareCommandTest, ThePlatingAllowanceGoesToPlatedHolesAndTellsWhereNothingStatesIt) {
  dir.Write("board-PTH.drl", kPlated);
  CommandResult result = Run({"-q", "--plating", "0.1", "-o", "p.drl", "--tools-out", "p.txt",
                              "board-PTH.drl", "board.drl"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            "kaltrovin: warning: board.drl: neither the file nor its name states whether T1, T2 "
            "are plated: --plating is not added to their diameters\n");
  // The plated tools grow by 0.1 mm: 0.8001 to 0.9001 and 1.016 to 1.116. Those of board.drl keep
  // 0.8128 and 1.016, since adding the allowance to holes of unstated plating would be a guess.
  // The 1.016 mm tools of the two files therefore end up as two drills.
  EXPECT_EQ(Read("p.txt"), "T1 0.8128\r\nT2 0.9001\r\nT3 1.016\r\nT4 1.116\r\n");
}

// KiCad writes an NPTH file without holes where a board has none: of several files, that is a
// note; a board of files without any hole is a warning.
TEST_F(PrepareCommandTest, AnEmptyFileOfABoardIsANote) {
  dir.Write("board-NPTH.drl", "M48\nMETRIC\n%\nM30\n");
  CommandResult result = Run({"-q", "board.drl", "board-NPTH.drl"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "kaltrovin: note: board-NPTH.drl: gives no hole\n");
  dir.Write("other-NPTH.drl", "M48\nMETRIC\n%\nM30\n");
  result = Run({"-q", "-o", "e.drl", "--tools-out", "e.txt", "board-NPTH.drl", "other-NPTH.drl"});
  // With no hole in either file the program would drill nothing, so one warning names both files,
  // in place of a note for each.
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("kaltrovin: warning: board-NPTH.drl, other-NPTH.drl: give no hole"),
            std::string::npos)
      << result.err;
}

TEST_F(PrepareCommandTest, EachReportBelongsToTheDrillFileBeforeIt) {
  dir.Write("allegro.drl", "%\nG90\nT01\nX004450Y000200\nT02\nX009874Y002026\nM30\n");
  dir.Write("ncdrill.log",
            " FORMAT   \t\t2.4\n OUTPUT-UNITS\t\tENGLISH\n"
            "     T01    1.  12.0000    0.0000/  0.0000      PLATED        241\n"
            "     T02    2.  30.0000    0.0000/  0.0000      PLATED          3\n");
  // The report stands behind allegro.drl, the second drill file, and so belongs to that one. The
  // outputs take their names from the first, board.drl.
  CommandResult result =
      Run({"-q", "-s", "mm.ini", "board.drl", "allegro.drl", "--report", "ncdrill.log"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.err.find("kaltrovin: note: allegro.drl: units inch (from the report"),
            std::string::npos)
      << result.err;
  // board.drl states its own units, so nothing about them may be told as coming from a report that
  // belongs to its neighbour.
  EXPECT_EQ(result.err.find("board.drl: units"), std::string::npos) << result.err;
  // 0.3048, 0.762 (the log's), 0.8128 and 1.016 mm (the drill file's), numbered as drilled.
  EXPECT_EQ(Read("board.prepared-tools.txt"), "T1 0.3048\r\nT2 0.762\r\nT3 0.8128\r\nT4 1.016\r\n");

  // Before every drill file, the report is the first's.
  result = Run({"-q", "-s", "mm.ini", "--report", "ncdrill.log", "allegro.drl"});
  EXPECT_EQ(Read("allegro.prepared-tools.txt"), "T1 0.3048\r\nT2 0.762\r\n");
}

TEST_F(PrepareCommandTest, ARackThatCannotBeUsedOrAToolItCannotDrill) {
  // The first drill has no number and the second has one. Numbers have to be given to all drills
  // or to none: drills without them are counted in the order of the rack, which could clash with a
  // given number.
  dir.Write("bad.txt", "0.8\n0.9 T2\n");
  dir.Write("small.txt", "0.8\n");
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string error;
  };
  // By default a drill may be up to 0.05 mm larger than the hole and not smaller, so 0.813 mm
  // looks for 0.813 to 0.863. With --oversize 0 both ends of the range are the same. The failing
  // run names one tool and counts the rest; leaving holes out gives each tool its own warning.
  const Case cases[] = {
      {{"--rack", "missing.txt", "board.drl"},
       2,
       "kaltrovin: error: rack 'missing.txt' cannot be read: No such file or directory\n"},
      {{"--rack", "bad.txt", "board.drl"},
       2,
       "kaltrovin: error: bad.txt:2: the rack gives tool numbers to some drills, not to all\n"},
      {{"--rack", "small.txt", "board.drl"},
       2,
       "kaltrovin: error: board.drl:8: tool T1 (0.813 mm) fits no drill of the rack from 0.813 "
       "mm to 0.863 mm; the nearest are T1 0.800 mm below and none above; so does 1 more tool "
       "(--rack-missing leave leaves such holes out)\n"},
      {{"-q", "--rack", "small.txt", "--oversize", "0", "--rack-missing", "leave", "board.drl"},
       1,
       "kaltrovin: warning: board.drl:8: tool T1 (0.813 mm) fits no drill of the rack from 0.813 "
       "mm to 0.813 mm; the nearest are T1 0.800 mm below and none above: its 2 holes left out\n"
       "kaltrovin: warning: board.drl:11: tool T2 (1.016 mm) fits no drill of the rack from "
       "1.016 mm to 1.016 mm; the nearest are T1 0.800 mm below and none above: its 1 hole left "
       "out\n"},
  };
  for (const Case& c : cases) {
    CommandResult result = Run(c.args);
    EXPECT_EQ(result.status, c.status) << c.args[1];
    EXPECT_EQ(result.err, c.error);
  }
  // With the undersize, the 0.8 mm drill drills the 0.813 mm holes.
  CommandResult result = Run(
      {"-q", "--rack", "small.txt", "--undersize", "0.02", "--rack-missing", "leave", "board.drl"});
  // The undersize admits drills from 0.8128 - 0.02 = 0.7928 mm, so the 0.8 mm drill now serves T1.
  // The 1.016 mm tool would need 0.996 mm or more, so its hole is still left out, which keeps the
  // status at 1.
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(Read("board.prepared.drl"),
            "M72\r\n;kaltrovin prepare unit=0.0254 drillCoordFix=0 machine=mm\r\n"
            "T1\r\nX1000Y2000\r\nX1250Y2000\r\n");
  EXPECT_EQ(Read("board.prepared-tools.txt"), "T1 0.8\r\n");
}

TEST_F(PrepareCommandTest, UsageErrors) {
  const std::string kUsage =
      "Usage: kaltrovin prepare [-s SETTINGS] [-o DRILL_OUT] [--tools-out TOOLS_OUT] [options] "
      "DRILLFILE...\n"
      "Run 'kaltrovin prepare --help' for the options.\n";
  // The files r.txt, a.dri and b.dri do not exist, yet the expected status is 64 and not 2: the
  // options are judged as a whole before any input is opened. 200x100 is well formed but makes
  // 20,000 boards, above the limit of 10,000, and so gets a message of its own.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{}, "no drill file given"},
      {{"--rotate", "45", "board.drl"}, "--rotate takes 90|180|270, not '45'"},
      {{"--mirror", "z", "board.drl"}, "--mirror takes x|y, not 'z'"},
      {{"--origin", "1;2", "board.drl"},
       "--origin takes min or X,Y in millimetres, such as 10,-5.5, not '1;2'"},
      {{"--format", "24", "board.drl"}, "--format takes I.D, such as 2.4, not '24'"},
      {{"--units", "cm", "board.drl"}, "--units takes mm|inch, not 'cm'"},
      {{"--zeros", "none", "board.drl"}, "--zeros takes lz|tz, not 'none'"},
      {{"--machine-units", "mil", "board.drl"}, "--machine-units takes mm|inch, not 'mil'"},
      {{"-o", "x.drl", "--tools-out", "x.drl", "board.drl"},
       "the drill file and the tool table would both be written to 'x.drl'"},
      {{"-"}, "a drill file read from standard input needs -o FILE and --tools-out FILE"},
      {{"--bogus", "board.drl"}, "unknown option '--bogus'"},
      {{"--panel", "2", "board.drl"}, "--panel takes COLUMNSxROWS, such as 2x3, not '2'"},
      {{"--panel", "0x3", "board.drl"}, "--panel takes COLUMNSxROWS, such as 2x3, not '0x3'"},
      {{"--panel", "200x100", "board.drl"}, "--panel 200x100 holds more than 10000 boards"},
      {{"--pitch", "1;2", "--panel", "2x2", "board.drl"},
       "--pitch takes DX,DY in millimetres, such as 52,30, not '1;2'"},
      {{"--gap", "3", "board.drl"}, "--gap needs --panel"},
      {{"--panel", "2x2", "--gap", "3", "--pitch", "50,50", "board.drl"},
       "--gap and --pitch both set the panel's pitch: give one"},
      {{"--oversize", "-0.1", "board.drl"},
       "--oversize takes a length of 0 mm or more, such as 0.1, not '-0.1'"},
      {{"--undersize", "0.1", "board.drl"}, "--undersize needs --rack"},
      {{"--rack-missing", "skip", "--rack", "r.txt", "board.drl"},
       "--rack-missing takes fail|leave, not 'skip'"},
      {{"--tool-order", "rack", "board.drl"}, "--tool-order rack needs --rack"},
      {{"--tool-order", "big", "board.drl"}, "--tool-order takes size|file|rack, not 'big'"},
      {{"board.drl", "--report", "a.dri", "--report", "b.dri"},
       "two reports for one drill file: 'a.dri' and 'b.dri' (a --report stands behind its drill "
       "file)"},
      {{"-o", "a.drl", "--tools-out", "a.txt", "-", "-"}, "standard input can be read once"},
  };
  for (const auto& [args, error] : cases) {
    CommandResult result = Run(args);
    EXPECT_EQ(result.status, 64);
    EXPECT_EQ(result.err, "kaltrovin prepare: " + error + "\n" + kUsage);
  }
  // Help that was asked for is a result: it goes to standard output with status 0, whereas the
  // usage text behind an error goes to standard error.
  CommandResult help = Run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage: kaltrovin prepare", 0), 0u);
}

// Standard input, a pipe or a file behind "<", is prepared as the file itself: small, and of
// more holes than the reader holds at once, its tools revisited.
TEST_F(PrepareCommandTest, PreparesStandardInputAsTheFile) {
  std::string many = "M48\nMETRIC\nT1C0.8\nT2C1.0\n%\n";
  for (int i = 0; i < 20'000; ++i) {
    // The tool changes every 3,000 holes, so T1 and T2 take turns in seven blocks and each is come
    // back to. X runs over 211 columns and Y counts the rows, so no place repeats and no hole can
    // be merged away.
    many += (i % 3000 == 0 ? "T" + std::to_string(1 + i / 3000 % 2) + "\n" : std::string()) + "X" +
            std::to_string(i % 211) + ".5Y" + std::to_string(i / 211) + ".0\n";
  }
  dir.Write("many.drl", many);
  for (const std::string file : {"board.drl", "many.drl"}) {
    SCOPED_TRACE(file);
    ASSERT_EQ(Run({"-q", "-o", "file.drl", "--tools-out", "file.txt", file}).status, 0);
    // Here standard input is the file itself, as behind "<" in a shell. The last run of this test
    // hands the text over instead, which is the other way for the reader to get its input.
    CommandSetting behind;
    behind.standardInput = dir.File(file);
    // Both output names have to be given: "-" offers no name to make them from, and without them
    // the run would end as wrong usage.
    ASSERT_EQ(RunCommand({"prepare", "-q", "-o", "in.drl", "--tools-out", "in.txt", "-"},
                         dir.path(), {}, {}, behind)
                  .status,
              0);
    // Equal bytes can be asked for because the mark at the top of a prepared file holds the
    // profile and not the name of the input.
    EXPECT_EQ(Read("in.drl"), Read("file.drl"));
    EXPECT_EQ(Read("in.txt"), Read("file.txt"));
  }
  ASSERT_EQ(RunCommand({"prepare", "-q", "-o", "piped.drl", "--tools-out", "piped.txt", "-"},
                       dir.path(), kStatedInchBoard)
                .status,
            0);
  EXPECT_EQ(Read("piped.drl"), kPreparedDefault);
  EXPECT_EQ(Read("piped.txt"), kToolsDefault);
}

}  // namespace
}  // namespace kaltrovin::test
