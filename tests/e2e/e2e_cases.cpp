/*
 * Builds the table of conversion cases, each with its input files, the calls to make, and the
 * exact bytes and error texts expected. Many cases share the settings text from Profile, and their
 * targets then start with kPreamble; others bring settings of their own to try a rule about
 * formats or units. The table is made at the first request and handed out by reference.
 */
#include "e2e/e2e_cases.h"

namespace kaltrovin::test {
namespace {

// A profile whose formats show every value, with readable line breaks.
std::string Profile(const std::string& extraKeys = "") {
  // Both units are 1, so coordinates come out as they stand and a tool's radius is half its table
  // diameter: 0.8 gives R0.400. fmtLineIni2 is empty and adds nothing to the target. extraKeys
  // goes behind the keys above, and a key that is already there keeps its first value, so a unit=2
  // in it has no effect.
  return "[Drill]\r\n"
         "fmtHead=%%HEAD %s V%s|\r\n"
         "fmtLineIni0=INI0|\r\n"
         "fmtLineIni1=INI1 %s|\r\n"
         "fmtLineIni2=\r\n"
         "fmtTool=T%02d R%.3f%c\r\n"
         "fmtLine=X%.3f Y%.3f%c\r\n"
         "ddmUnit=1\r\n"
         "unit=1\r\n" +
         extraKeys;
}

// What the heading formats of Profile give: %% turns into one percent sign and the closing bar
// into a line break, while the %s of fmtLineIni1 has no value to take and stays as text. It names
// drill.drl, so it fits only calls with that drill file.
const std::string kPreamble = "%HEAD drill.drl V20.0\r\nINI0\r\nINI1 %s\r\n";
// Stands in the target itself, not in an error box, in place of a format that is not set. Without
// settings it comes five times: for the three fmtLineIni keys, the tool line and the coordinate
// line.
const std::string kMissingFormat = "Formatangabe fehlt!";
// Of the seven tool table lines in tool-table-range-and-carry, three define tool 5, 6 and 5 again;
// the other four, the empty one among them, account for the four boxes.
const std::string kTooMany = "Zu viele Bohrdurchmesser! (max. 100)";

E2eCall Call(std::string settings = "settings.ini") {
  return {"drill.drl", "out.plv", "tools.txt", std::move(settings)};
}

std::string Repeat(const std::string& text, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) {
    out += text;
  }
  return out;
}

// A case's name must keep to letters, digits and dashes and stay unique without the dashes, as the
// module tests are named by it. The calls of a case build on each other: in
// radii-carry-over-between-calls the second reads an empty tool table and still gets R0.500 from
// the first.
std::vector<E2eCase> MakeCases() {
  // Some sums behind the rows: the first long line has 2 + 195 + 2 = 199 characters and is kept
  // whole, while the Y7 of the second comes after 199 characters and is lost, so Y stays 5. A lone
  // carriage return does not end a line, so X2 and Y2 make one hole. With drillCoordFix=3, 12 is
  // filled up to 120 and 1234 cut to 123. The default unit turns 100 into 2.54; a unit of 0,0254
  // reads 0 and leaves only the offset 5.
  return {
      {"no-settings-file",
       {{"drill.drl", "T1\nX100Y200\n"}, {"tools.txt", "T1 0.8\n"}},
       {Call("")},
       "/* Bohrprogramm zum EXCELLON-Original 'drill.drl' (Kaltrovin 20.0) */\r\n\r\n" +
           kMissingFormat + kMissingFormat + kMissingFormat + kMissingFormat + kMissingFormat,
       {}},
      {"modal-coordinates-and-tools",
       {{"drill.drl",
         "M48\nMETRIC\nT1C0.8\n%\nT1\nX1.5Y2.5\nX3\nY-4.25\nT2\nX10Y10\nY2X1\nT2XY\nx1y2t3\nM30\n"},
        {"tools.txt", "T1 0.8\nT2 1.0\n"},
        {"settings.ini", Profile()}},
       {Call()},
       kPreamble + "T00 R0.000\r\n"  // "METRIC": a T without a number repeats the tool
                   "T01 R0.400\r\n"  // "T1C0.8"
                   "T01 R0.400\r\n"
                   "X1.500 Y2.500\r\n"
                   "X3.000 Y2.500\r\n"
                   "X3.000 Y-4.250\r\n"
                   "T02 R0.500\r\n"
                   "X10.000 Y10.000\r\n"
                   "X1.000 Y2.000\r\n"
                   "T02 R0.500\r\n",
       {}},
      {"fixed-width-scaled-and-shifted",
       {{"drill.drl", "X12Y345\nX-5\nX1234Y\n"},
        {"tools.txt", ""},
        {"settings.ini", Profile() + "drillCoordFix=3\r\nunit=2\r\nofs=1 -2\r\n"}},
       {Call()},
       // unit=2 comes after unit=1 in the file: the first occurrence wins.
       kPreamble + "X121.000 Y343.000\r\n"  // 120 + 1, 345 - 2
                   "X1.000 Y343.000\r\n"    // a sign ends the digits: 0
                   "X124.000 Y-2.000\r\n",  // only three digits count; Y with no digits reads 0
       {}},
      {"tool-table-range-and-carry",
       {{"drill.drl", "T5\nT6\nT7\nT1000\n"},
        {"tools.txt", "T5 0.8\nT101 1.0\n\nT-1 2\n T7 1\nT6\nT5 0.6\n"},
        {"settings.ini", Profile()}},
       {Call()},
       kPreamble + "T05 R0.300\r\n"  // the later line for tool 5 wins
                   "T06 R1.000\r\n"  // "T6" takes the diameter 2 carried from "T-1 2"
                   "T07 R0.000\r\n"  // " T7 1" defines nothing
                   "T1000 R0.000\r\n",
       {kTooMany, kTooMany, kTooMany, kTooMany}},
      {"radii-carry-over-between-calls",
       {{"drill.drl", "T3\n"},
        {"tools.txt", "T3 1.0\n"},
        {"empty.txt", ""},
        {"settings.ini", Profile()}},
       {Call(), {"drill.drl", "out.plv", "empty.txt", "settings.ini"}},
       kPreamble + "T03 R0.500\r\n",
       {}},
      {"drill-file-missing",
       {{"tools.txt", ""}, {"settings.ini", Profile()}},
       {{"missing.drl", "out.plv", "tools.txt", "settings.ini"}},
       "<missing>",
       {"Datei 'missing.drl' f\xFC"
        "r Bohrdaten kann nicht ge\xF6"
        "ffnet werden!"}},
      {"tool-table-missing-leaves-target",
       {{"drill.drl", "X1\n"}, {"out.plv", "keep"}, {"settings.ini", Profile()}},
       {{"drill.drl", "out.plv", "no-tools.txt", "settings.ini"}},
       "keep",
       {"Datei 'no-tools.txt' f\xFC"
        "r Bohrertabelle kann nicht ge\xF6"
        "ffnet werden!"}},
      {"only-the-first-missing-file-is-told",
       {{"settings.ini", Profile()}},
       {{"missing.drl", "out.plv", "no-tools.txt", "settings.ini"}},
       "<missing>",
       {"Datei 'missing.drl' f\xFC"
        "r Bohrdaten kann nicht ge\xF6"
        "ffnet werden!"}},
      {"target-naming-the-drill-file",
       {{"drill.drl", "X1\n"}, {"tools.txt", ""}, {"settings.ini", Profile()}},
       {{"drill.drl", "./drill.drl", "tools.txt", "settings.ini"}},
       "X1\n",
       {"Zieldatei './drill.drl' f\xFC"
        "r PLOVA-Bohrprogramm kann nicht ge\xF6"
        "ffnet werden!"}},
      {"target-naming-the-tool-table",
       {{"drill.drl", "X1\n"}, {"tools.txt", "T1 1\n"}, {"settings.ini", Profile()}},
       {{"drill.drl", "tools.txt", "tools.txt", "settings.ini"}},
       "T1 1\n",
       {"Zieldatei 'tools.txt' f\xFC"
        "r PLOVA-Bohrprogramm kann nicht ge\xF6"
        "ffnet werden!"}},
      {"empty-inputs-give-the-preamble",
       {{"drill.drl", ""}, {"tools.txt", ""}, {"settings.ini", Profile()}},
       {Call()},
       kPreamble,
       {}},
      {"line-ends-ctrl-z-and-a-last-line-without-break",
       {{"drill.drl", "T2\r\nX1Y1\r\nX2\rY2\r\nX3\x1AX4\n"},
        {"tools.txt", "T1 1\r\nT2 2"},
        {"settings.ini", Profile()}},
       {Call()},
       kPreamble + "T02 R1.000\r\nX1.000 Y1.000\r\nX2.000 Y2.000\r\nX3.000 Y2.000\r\n",
       {}},
      {"long-lines-keep-199-characters",
       {{"drill.drl",
         "X1" + std::string(195, ' ') + "Y5\n" + "X2" + std::string(197, ' ') + "Y7\n"},
        {"tools.txt", ""},
        {"settings.ini", Profile()}},
       {Call()},
       kPreamble + "X1.000 Y5.000\r\nX2.000 Y5.000\r\n",
       {}},
      {"formats-never-misread-arguments",
       {{"drill.drl", "T3\nX1Y2\n"},
        {"tools.txt", "T3 0.8\n"},
        {"settings.ini",
         "[drill]\nfmtHead = %s%s%s%n|\nfmtLineIni0=%s %d|\nfmtLineIni1=\nfmtLineIni2=\n"
         "fmtTool=T%s R%.3f%c\nfmtLine=%s|%lu|%c\n"}},
       {Call()},
       "drill.drl20.0%s%n\r\n%s %d\r\n"
       "T%s R0.400\r\n"
       "%s|%lu|\r\n",
       {}},
      {"bars-stay-in-line-formats-and-zero-bytes-end-lines",
       {{"drill.drl", "T0\nX1Y2\n"},
        {"tools.txt", ""},
        {"settings.ini",
         "[Drill]\nfmtHead=|\nfmtLineIni0=\nfmtLineIni1=\nfmtLineIni2=\nfmtTool=A%cB%c\n"
         "fmtLine=X%.1f|Y%.1f%c\nunit=1\n"}},
       {Call()},
       "\r\nAX1.0|Y2.0\r\n",
       {}},
      {"header-is-never-cut",
       {{"drill.drl", ""},
        {"tools.txt", ""},
        {"settings.ini",
         "[Drill]\nfmtHead=/* %-200s */ V%s||\nfmtLineIni0=\nfmtLineIni1=\nfmtLineIni2=\n"}},
       {Call()},
       "/* drill.drl" + std::string(191, ' ') + " */ V20.0\r\n\r\n",
       {}},
      {"default-unit",
       {{"drill.drl", "X100Y-50\n"},
        {"tools.txt", ""},
        {"settings.ini",
         "[Drill]\nfmtHead=\nfmtLineIni0=\nfmtLineIni1=\nfmtLineIni2=\n"
         "fmtLine=%.4f %.4f|\n"}},
       {Call()},
       "2.5400 -1.2700|",
       {}},
      // The first occurrence of fmtTool names it without a value: the default.
      {"key-without-value-takes-the-default",
       {{"drill.drl", "T1\n"},
        {"tools.txt", ""},
        {"settings.ini",
         "[Drill]\nfmtHead=\nfmtLineIni0=\nfmtLineIni1=\nfmtLineIni2=\n fmtTool \n"
         "fmtTool=T%d R%.1f%c\nfmtLine=\n"}},
       {Call()},
       kMissingFormat,
       {}},
      // 151 and 71 characters are kept whole, though their UTF-8 bytes pass 198 and 99.
      {"cuts-count-characters-of-a-utf8-profile",
       {{"drill.drl", "T1\n"},
        {"tools.txt", ""},
        {"settings.ini", "\xEF\xBB\xBF[Drill]\nfmtHead=\nfmtLineIni0=" + Repeat("\xC3\xBC", 150) +
                             "|\nfmtLineIni1=\nfmtLineIni2=\nfmtTool=" + Repeat("\xC3\xBC", 60) +
                             "T%d R%.1f%c\nfmtLine=\n"}},
       {Call()},
       Repeat("\xC3\xBC", 150) + "\r\n" + Repeat("\xC3\xBC", 60) + "T1 R0.0\r\n",
       {},
       Repeat("\xFC", 150) + "\r\n" + Repeat("\xFC", 60) + "T1 R0.0\r\n"},
      {"unit-with-decimal-comma-reads-0",
       {{"drill.drl", "X100Y-50\n"},
        {"tools.txt", ""},
        {"settings.ini",
         "[Drill]\nfmtHead=\nfmtLineIni0=\nfmtLineIni1=\nfmtLineIni2=\n"
         "fmtLine=%.4f %.4f|\nunit=0,0254\nofs=5\n"}},
       {Call()},
       "5.0000 0.0000|",
       {}},
  };
}

}  // namespace

const std::vector<E2eCase>& EndToEndCases() {
  // Later calls share this one vector, so references to its cases stay valid. MakeCases uses the
  // strings above, so the first call must come after they are set up at program start.
  static const std::vector<E2eCase> cases = MakeCases();
  return cases;
}

}  // namespace kaltrovin::test
