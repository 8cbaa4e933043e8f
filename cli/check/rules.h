// The rules of the diagnosis: every kind of finding, registered once with its code, severity,
// the pass that finds it and a one-line summary. `kaltrovin check --list` prints this table.
#pragma once

#include <span>
#include <string_view>

namespace kaltrovin::check {

// SeverityText tests for Warning alone and calls anything else "note", so a third severity would
// be printed as a note until that function learns it.
enum class Severity { Note, Warning };

// The pass that finds a kind: each reads one input.
enum class Finder {
  // "slot" and "long-line" belong here: one line is enough to tell them. A kind has one finder,
  // even where a second pass raises it too: "tool-number-range" is registered here, and the check
  // of the tool table adds it as well.
  DrillLine,  // each line of a drill file, as the conversion reads it
  // These need more than one line. "ddm-unit", for example, can only be told once all definitions
  // of the file have been compared with the tool table. FinderText gives this finder and DrillLine
  // the same words, "drill file".
  DrillFile,  // a drill file as a whole: its coordinates, tools and extent
  // These compare two sets of holes, so they can tell that a hole is missing or extra, which no
  // single line shows.
  Meaning,    // the Excellon reader's holes beside the conversion's
  // The codes registered for this finder all begin with "table-". "encoding" covers tool tables
  // too, but is registered under DrillFile.
  ToolTable,  // each line of the tool table
  // FinderText has no return of its own in this case; the text comes from the return behind its
  // switch.
  Profile,    // the profile's [Drill] section and its values
};

// One row of the table. The texts are views that own nothing, so a Kind is cheap to copy into a
// finding, but the characters must outlive every copy. The string literals of kRules do, as they
// last for the whole run.
struct Kind {
  // The key KindOf searches by, and the name in square brackets at the end of a text finding. The
  // JSON report writes it between quotes without escaping, so a code must hold no quote, backslash
  // or control character.
  std::string_view code;
  // Fixed per kind, not per finding: a check that needs both levels registers two codes, as
  // "tool-change" (warning) and "spurious-tool-change" (note) do.
  Severity severity;
  // The pass the kind is listed under; FinderText turns it into words.
  Finder finder;
  // Describes the kind in general. The numbers and names of one case stand in the finding's own
  // message, so the two texts are written separately and must be kept in step by hand.
  std::string_view summary;
};

// Each code must be unique: KindOf returns the first match, so a second row with the same code
// would compile and never be reached. The rows are grouped by subject, not by finder;
// "tool-number-range", a DrillLine kind, stands among the DrillFile kinds for tools. Moving a row
// changes no lookup as long as the codes differ. Renaming a code breaks the build at each KindOf
// call that still uses the old one, but not in kCommonNotes, whose codes are plain strings.
inline constexpr Kind kRules[] = {
    // The holes the file means beside the holes the conversion drills.
    {"hole-position", Severity::Warning, Finder::Meaning,
     "holes land elsewhere than the file means, with the `unit` and `drillCoordFix` that mend it"},
    {"hole-tool", Severity::Warning, Finder::Meaning,
     "a hole is drilled with another tool than the file means"},
    {"extra-hole", Severity::Warning, Finder::Meaning,
     "the machine drills a hole that the file does not mean"},
    {"missing-hole", Severity::Warning, Finder::Meaning,
     "the file means a hole that the machine does not drill"},
    {"slot-hits", Severity::Warning, Finder::Meaning,
     "a line cuts a slot that `kaltrovin prepare` drills as hits along it; the machine drills one "
     "hole"},
    {"guessed-units", Severity::Warning, Finder::Meaning,
     "nothing states the file's units or digit format, and under the reader's guess the holes "
     "land elsewhere than the profile puts them"},
    {"undecided-reading", Severity::Warning, Finder::Meaning,
     "nothing states the file's units or digit format, and the holes fit two readings alike: "
     "`kaltrovin prepare` stops until `--units` and `--format` decide"},
    {"digit-format", Severity::Note, Finder::Meaning,
     "the file does not state its digit format: what the reader takes it for, and from what"},
    {"prepare-advice", Severity::Note, Finder::Meaning,
     "holes that no profile value mends, and the `kaltrovin prepare` call that does"},
    {"prepared-profile", Severity::Warning, Finder::Meaning,
     "a file that `kaltrovin prepare` wrote for another `unit` or `drillCoordFix` than the "
     "profile's"},
    // The drill file as a whole.
    {"encoding", Severity::Warning, Finder::DrillFile,
     "a drill file or tool table in UTF-16 or UTF-32, which the conversion reads byte by byte"},
    {"no-holes", Severity::Warning, Finder::DrillFile,
     "the drill file gives no hole: the program would drill nothing"},
    {"extent", Severity::Warning, Finder::DrillFile,
     "the holes span more than 1 m, or every hole lies on one point"},
    // Tools of a drill file.
    {"tool-diameter", Severity::Warning, Finder::DrillFile,
     "a tool the file defines has another diameter in the tool table (after `ddmUnit`)"},
    {"implausible-diameter", Severity::Warning, Finder::DrillFile,
     "a tool of the drill file or the tool table is 0 or less across, or no number"},
    {"large-diameter", Severity::Note, Finder::DrillFile,
     "a tool of the drill file or the tool table is more than 10 mm across: usually milled"},
    {"ddm-unit", Severity::Warning, Finder::DrillFile,
     "every tool differs from the file's definitions by the same factor: `ddmUnit` is wrong"},
    {"tool-not-in-table", Severity::Warning, Finder::DrillFile,
     "a tool drills holes, but the tool table does not define it"},
    {"tool-number-range", Severity::Warning, Finder::DrillLine,
     "a tool number beyond the module's limit of 100: its tool changes carry no diameter"},
    // Letters that give the machine what the file did not mean.
    {"tool-change", Severity::Warning, Finder::DrillLine,
     "a \"T\" and a number in a comment or time stamp changes the tool of the holes after it"},
    {"spurious-tool-change", Severity::Note, Finder::DrillLine,
     "a \"T\" and a number in a comment or time stamp before the first tool selection: an extra "
     "tool change that no hole is drilled with"},
    {"repeated-tool-line", Severity::Note, Finder::DrillLine,
     "a \"T\" with no number behind it repeats the current tool change"},
    {"header-tool-lines", Severity::Note, Finder::DrillLine,
     "each tool definition of the header writes a tool change: one note for the header"},
    {"stray-coordinate", Severity::Warning, Finder::DrillLine,
     "an \"X\" or \"Y\" in a comment, or with no number behind it, drills a hole"},
    // Constructs the conversion does not know.
    {"slot", Severity::Warning, Finder::DrillLine,
     "a slot (`G85`): the machine drills one hole instead"},
    {"repeat-code", Severity::Warning, Finder::DrillLine,
     "a repeat code (`R`): the machine drills one hole, at the step"},
    {"routing", Severity::Warning, Finder::DrillLine,
     "routing (`G00` to `G03`, `M15`, `M16`): the machine drills holes at the path's points"},
    {"incremental", Severity::Warning, Finder::DrillLine,
     "incremental coordinates (`G91`, `ICI,ON`): each step is drilled as a position"},
    {"zero-set", Severity::Warning, Finder::DrillLine,
     "`G93` moves the zero point, which the conversion ignores; with coordinates it drills a hole"},
    {"lower-case", Severity::Warning, Finder::DrillLine,
     "a lower-case \"x\", \"y\" or \"t\" outside a comment, which the conversion does not read"},
    {"xy-line", Severity::Warning, Finder::DrillLine,
     "a line holding \"XY\": the conversion takes no coordinates from it"},
    {"long-line", Severity::Warning, Finder::DrillLine,
     "a line longer than 199 characters: the conversion reads the first 199"},
    {"carriage-return", Severity::Warning, Finder::DrillLine,
     "a carriage return inside a line, with letters behind it that are read as part of the line"},
    // The tool table.
    {"table-not-first-column", Severity::Warning, Finder::ToolTable,
     "a line that looks like a tool definition but does not begin with \"T\": it defines nothing"},
    {"table-unit", Severity::Warning, Finder::ToolTable,
     "a unit behind a diameter (`mm`, `in`, `inch`, `mil`) that `ddmUnit` does not fit"},
    {"table-empty", Severity::Warning, Finder::ToolTable, "a tool table with no definition at all"},
    {"table-duplicate", Severity::Warning, Finder::ToolTable,
     "the same tool defined twice with different diameters; the later line wins"},
    {"table-index-column", Severity::Warning, Finder::ToolTable,
     "the diameters count 1, 2, 3 and on: an index column is read as the diameter"},
    {"table-inch", Severity::Warning, Finder::ToolTable,
     "inch diameters under a `ddmUnit` that keeps them: for a machine in millimetres every radius "
     "is 25.4 times too small"},
    // The profile.
    {"no-profile", Severity::Note, Finder::Profile,
     "no profile named with `-s`: every format is \"Formatangabe fehlt!\""},
    {"no-drill-section", Severity::Warning, Finder::Profile,
     "the profile has no `[Drill]` section: every key takes its default"},
    {"format-missing", Severity::Warning, Finder::Profile,
     "a format key is missing: the program holds \"Formatangabe fehlt!\" in its place"},
    {"unknown-key", Severity::Warning, Finder::Profile,
     "a key the module does not know, with the nearest known name"},
    {"line-without-equals", Severity::Warning, Finder::Profile,
     "a line without \"=\" sets nothing: the key takes its default"},
    {"format-no-line-break", Severity::Warning, Finder::Profile,
     "`fmtTool` or `fmtLine` without `%c`: all lines of the program run together"},
    {"format-conversion", Severity::Warning, Finder::Profile,
     "a conversion that does not fit its value, or one more than there are values: written as it "
     "stands"},
    {"format-bar", Severity::Warning, Finder::Profile,
     "a \"|\" in `fmtTool` or `fmtLine`, where only the other formats make it a line break"},
    {"value-cut", Severity::Warning, Finder::Profile,
     "a value longer than the module reads: cut at 99 or 198 characters"},
    {"number-form", Severity::Warning, Finder::Profile,
     "a number the module reads otherwise than written: a decimal comma, `ofs` with one number"},
    {"unit-value", Severity::Warning, Finder::Profile, "`unit` or `ddmUnit` is 0 or negative"},
    {"coord-fix-range", Severity::Warning, Finder::Profile,
     "`drillCoordFix` beyond the digits any coordinate can have"},
    // The text of any input.
    {"early-end", Severity::Warning, Finder::DrillLine,
     "a Ctrl-Z byte (0x1A) ends the input early: the lines behind it are not read"},
    {"missing-line-break", Severity::Note, Finder::DrillLine,
     "the last line ends without a line break"},
    {"comment-encoding", Severity::Note, Finder::DrillLine, "a comment that is not valid UTF-8"},
};

// The kind of a code; an unknown code does not compile.
consteval Kind KindOf(std::string_view code) {
  // The search runs in the compiler, as the function is consteval, so a long table costs nothing
  // when the program runs.
  for (const Kind& kind : kRules) {
    // Compares the characters, so case and hyphens count: "Slot" does not find "slot".
    if (kind.code == code) {
      // Returns a copy of the row; its views still point at the literals of the table.
      return kind;
    }
  }
  // Never runs. A constant evaluation that reaches a throw is no constant expression, so the
  // compiler rejects the call: KindOf("slots") passes every row without a match, arrives here and
  // stops the build.
  throw "unknown finding code";
}

// Notes that hold for nearly every file: the text report shows them with --verbose only.
inline constexpr std::string_view kCommonNotes[] = {"header-tool-lines", "repeated-tool-line"};
// Looks at the code only, not at the severity. A misspelt code in kCommonNotes is no compile
// error: it matches no kind, and the note it was meant for no longer counts as common.
bool IsCommonNote(const Kind& kind);

// The view is of a string literal, so it may be kept. Both reports use this word; the JSON report
// puts it between quotes unescaped, so it must stay plain text.
std::string_view SeverityText(Severity severity);
// Several finders may share one text, so the text does not lead back to a single finder.
std::string_view FinderText(Finder finder);

}  // namespace kaltrovin::check
