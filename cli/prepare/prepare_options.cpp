/*
 * Turns the arguments of `kaltrovin prepare` into checked options, a help request or a usage
 * error. A table of options pairs names with actions; scanning runs an action as its option is
 * met, and the action writes into the options or into a scratch record of what was given. Rules
 * that depend on several arguments wait until the scan is over, because options may come in any
 * order. Output names are planned last, since their defaults come from the first drill file.
 * Setters and checks return an error text, or nothing on success.
 */
#include "cli/prepare/prepare_options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <utility>

#include "cli/common/arguments.h"
#include "cli/common/exit_policy.h"
#include "platform/files.h"
#include "text/digits.h"

namespace kaltrovin::prepare {
namespace {

// The command line as given, before its rules are checked.
struct Given {
  // Both output names stay unset unless given, because their defaults are derived from the first
  // drill file, which may come later on the command line.
  std::optional<std::string> drillOut;
  std::optional<std::string> toolsOut;
  bool help = false;
  // In command line order: SetReport attaches a report to the last entry so far, and the first
  // entry names the default outputs.
  std::vector<DrillArgument> drills;
  // Held here because no DrillArgument exists yet to carry it; ParsePrepareCommandLine hands it to
  // the first drill file once the scan is done.
  std::optional<std::string> firstReport;  // a --report before every drill file
  bool panelGiven = false;
  // The options that mean something only beside another: with the other's name.
  std::vector<std::pair<std::string_view, std::string_view>> needs;
};

// A whole decimal number, without the C locale.
std::optional<double> WholeNumber(std::string_view text) {
  // from_chars takes neither leading blanks nor a plus sign, but it does take an exponent, so 1e3
  // is 1000.
  double value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end must be the end of the text, so 0.8mm is refused rather than read as 0.8. from_chars
  // also accepts inf and nan, which the finite test turns away before they can reach a range
  // check. Empty text fails as an invalid argument.
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

// The action of an option whose value must be one of a few words.
// The action of an option whose value must be one of a few words; target is the meaning's type
// or an optional of it.
template <typename T, typename Target>
OptionAction Choice(std::string_view option, std::vector<std::pair<std::string_view, T>> words,
                    Target& target) {
  // The words are copied because the action outlives this call, while target is held by reference
  // and must outlive the action. The return type is spelled out because the body returns both
  // nullopt and a string.
  return [option, words, &target](std::string_view value) -> std::optional<std::string> {
    std::string known;
    for (const auto& [word, meaning] : words) {
      if (value == word) {
        target = meaning;
        return std::nullopt;
      }
      // The list for the message grows while the words are searched and is dropped on a match. For
      // --units, an unknown word gives "--units takes mm|inch, not ...".
      known += (known.empty() ? "" : "|") + std::string(word);
    }
    return std::string(option) + " takes " + known + ", not " + QuotedArgument(value);
  };
}

// --format I.D: digits before and after the point, one each, such as 2.4 (or 2:4).
std::optional<std::string> SetFormat(std::string_view value, excellon::ReadOptions& reading) {
  // The length test comes first, so the three indexed characters exist. It also keeps both counts
  // to a single digit: 10.4 is refused. 0.0 is refused because it leaves no digits at all, while
  // 0.4 and 4.0 pass.
  if (value.size() != 3 || !IsDigit(value[0]) || (value[1] != '.' && value[1] != ':') ||
      !IsDigit(value[2]) || (value[0] == '0' && value[2] == '0')) {
    return "--format takes I.D, such as 2.4, not " + QuotedArgument(value);
  }
  // The characters become their digit values: 2.4 gives 2 before the point and 4 after it.
  reading.format = excellon::DigitFormat{value[0] - '0', value[2] - '0'};
  return std::nullopt;
}

// --undersize, --oversize, --plating, --gap: a length of at least 0 mm.
std::optional<std::string> SetLength(std::string_view option, std::string_view value,
                                     double& length) {
  std::optional<double> number = WholeNumber(value);
  // The negative test reads the number after the empty test has passed; the order of the two
  // conditions matters. Zero is accepted here, unlike for --slot-cusp.
  if (!number || *number < 0) {
    return std::string(option) + " takes a length of 0 mm or more, such as 0.1, not " +
           QuotedArgument(value);
  }
  length = *number;
  return std::nullopt;
}

// --panel CxR: columns along X and rows along Y, such as 2x3.
std::optional<std::string> SetPanel(std::string_view value, Panel& panel) {
  // For 2x3 the separator is at index 1 and the parts are "2" and "3". Without a separator the
  // first part is the whole value and the second is empty, which the loop refuses. A second x
  // stays in the second part, so 2x3x4 fails as well.
  const std::size_t by = value.find_first_of("xX");
  int counts[2] = {0, 0};
  const std::string_view parts[2] = {value.substr(0, by),
                                     by == value.npos ? std::string_view() : value.substr(by + 1)};
  for (int i = 0; i < 2; ++i) {
    auto [end, error] =
        std::from_chars(parts[i].data(), parts[i].data() + parts[i].size(), counts[i]);
    // A count must fill its part to the end and be at least 1; one too large for int is reported
    // through error. The panel is written after both counts and the limit have passed, so a
    // refused value leaves it unchanged.
    if (parts[i].empty() || error != std::errc() || end != parts[i].data() + parts[i].size() ||
        counts[i] < 1) {
      return "--panel takes COLUMNSxROWS, such as 2x3, not " + QuotedArgument(value);
    }
  }
  // The product is taken in long long, since two valid int counts can multiply to more than an int
  // holds.
  if (static_cast<long long>(counts[0]) * counts[1] > kMaxPanelBoards) {
    return "--panel " + std::string(value) + " holds more than " + std::to_string(kMaxPanelBoards) +
           " boards";
  }
  panel.columns = counts[0];
  panel.rows = counts[1];
  return std::nullopt;
}

// "X,Y": two numbers, for --origin and --pitch.
std::optional<std::pair<double, double>> NumberPair(std::string_view value) {
  // For 10,-5.5 the comma is at index 2, giving 10 and -5.5. The split is at the first comma, so
  // 1,2,3 fails on "2,3". Without a comma y stays empty and the pair is refused.
  const std::size_t comma = value.find(',');
  std::optional<double> x = WholeNumber(value.substr(0, comma));
  std::optional<double> y =
      comma == value.npos ? std::nullopt : WholeNumber(value.substr(comma + 1));
  if (!x || !y) {
    return std::nullopt;
  }
  return std::pair(*x, *y);
}

// --origin min, or --origin X,Y in millimetres.
std::optional<std::string> SetOrigin(std::string_view value, Origin& origin) {
  if (value == "min") {
    // The flag selects the lower left corner of the holes; the two zeros are placeholders, as the
    // corner isn't known until holes are read. A given point clears the flag and fills in both
    // coordinates.
    origin = {true, 0, 0};
    return std::nullopt;
  }
  std::optional<std::pair<double, double>> point = NumberPair(value);
  if (!point) {
    return "--origin takes min or X,Y in millimetres, such as 10,-5.5, not " +
           QuotedArgument(value);
  }
  origin = {false, point->first, point->second};
  return std::nullopt;
}

// A report belongs to the drill file named before it, or to the first where none is.
std::optional<std::string> SetReport(std::string_view value, Given& given) {
  // A reference to the slot the report belongs in, so the test and the store below act on the same
  // place. With a.drl --report a.dri b.drl, the last drill file at that moment is a.drl, and a.dri
  // goes to it.
  std::optional<std::string>& report =
      given.drills.empty() ? given.firstReport : given.drills.back().reportFile;
  if (report) {
    return "two reports for one drill file: " + QuotedArgument(*report) + " and " +
           QuotedArgument(value) + " (a --report stands behind its drill file)";
  }
  report = std::string(value);
  return std::nullopt;
}

// An action that also notes that the option needs another.
OptionAction Needing(std::string_view option, std::string_view needed, Given& given,
                     OptionAction action) {
  // The need is noted instead of checked at once, because --gap 3 --panel 2x2 is as valid as the
  // other order; CheckCombination judges it after the scan. Both names are kept as views, so they
  // must refer to text that outlives given, such as the literals used here. given is held by
  // reference.
  return [option, needed, &given, action = std::move(action)](std::string_view value) {
    given.needs.emplace_back(option, needed);
    return action(value);
  };
}

// --slot-cusp MM: the ridge that neighbouring hits of a slot may leave, more than 0.
std::optional<std::string> SetSlotCusp(std::string_view value, excellon::ReadOptions& reading) {
  std::optional<double> cusp = WholeNumber(value);
  // Zero is refused, as the ridge must be more than 0.
  if (!cusp || !(*cusp > 0)) {
    return "--slot-cusp takes a length in millimetres above 0, such as 0.01, not " +
           QuotedArgument(value);
  }
  reading.slotCusp = *cusp;
  return std::nullopt;
}

// The options are returned empty, so settings read before the error don't reach the caller.
PrepareCommandLine UsageError(std::string error) {
  return {PrepareAction::UsageError, {}, std::move(error)};
}

// Reads the arguments into options and given; returns the usage error, if any.
std::optional<std::string> ReadArguments(const std::vector<std::string_view>& args,
                                         PrepareOptions& options, Given& given) {
  constexpr std::string_view kFileName = "a file name";
  constexpr std::string_view kValue = "a value";
  using excellon::Units;
  using excellon::Zeros;
  // These two receive the chosen words during the scan; a value left empty afterwards means the
  // option was absent and takes its default below.
  std::optional<ToolOrder> order;
  std::optional<RackMissing> rackMissing;
  BoardOptions& board = options.board;
  // Builds a length action for one option. The inner lambda refers to the target itself, not to
  // anything local to this helper, so it can be stored in the table.
  auto length = [](std::string_view option, double& target) -> OptionAction {
    return [option, &target](std::string_view value) { return SetLength(option, value, target); };
  };
  // The actions refer to options, given, and the locals order and rackMissing, so the table must
  // not outlive this function. The last two rows must remain -q and -h, because the reading
  // options are inserted by counting back from the end.
  std::vector<OptionSpec> specs = {
      {"-s", "--settings", kFileName, StoreValue(options.settingsFile)},
      {"-o", "--output", kFileName, StoreValue(given.drillOut)},
      {"", "--tools-out", kFileName, StoreValue(given.toolsOut)},
      {"", "--report", kFileName, [&](std::string_view value) { return SetReport(value, given); }},
      {"", "--strict", {}, SetFlag(options.strict)},
      {"", "--rack", kFileName, StoreValue(options.rackFile)},
      {"", "--undersize", kValue,
       Needing("--undersize", "--rack", given, length("--undersize", board.tolerance.undersize))},
      {"", "--oversize", kValue,
       Needing("--oversize", "--rack", given, length("--oversize", board.tolerance.oversize))},
      {"", "--rack-missing", kValue,
       Needing("--rack-missing", "--rack", given,
               Choice<RackMissing>("--rack-missing",
                                   {{"fail", RackMissing::Fail}, {"leave", RackMissing::Leave}},
                                   rackMissing))},
      {"", "--plating", kValue, length("--plating", board.platingAllowance)},
      {"", "--merge-plating", {}, SetFlag(board.mergePlating)},
      {"", "--panel", kValue,
       [&](std::string_view value) {
         // Noted separately because the panel's counts alone don't tell whether --panel was given;
         // --gap and --pitch depend on it.
         given.panelGiven = true;
         return SetPanel(value, board.panel);
       }},
      {"", "--gap", kValue, Needing("--gap", "--panel", given, length("--gap", board.panel.gap))},
      {"", "--pitch", kValue,
       Needing("--pitch", "--panel", given,
               [&](std::string_view value) {
                 std::optional<std::pair<double, double>> pitch = NumberPair(value);
                 if (!pitch) {
                   // Both returns name the full optional type, since a lambda without a stated
                   // return type needs every return to have the same one; a bare nullopt below
                   // would not compile.
                   return std::optional<std::string>(
                       "--pitch takes DX,DY in millimetres, such as 52,30, "
                       "not " +
                       QuotedArgument(value));
                 }
                 board.panel.pitch = PanelPitch{pitch->first, pitch->second};
                 return std::optional<std::string>();
               })},
      {"", "--tool-order", kValue,
       Choice<ToolOrder>(
           "--tool-order",
           {{"size", ToolOrder::Size}, {"file", ToolOrder::File}, {"rack", ToolOrder::Rack}},
           order)},
      {"-q", "--quiet", {}, SetFlag(options.quiet)},
      {"-h", "--help", {}, SetFlag(given.help)},
  };
  std::vector<OptionSpec> reading = ReadingOptionSpecs(options);
  specs.insert(specs.end() - 2, reading.begin(), reading.end());  // before -q and -h
  // Arguments that aren't options arrive here as drill files. They must be appended as they are
  // met, because SetReport looks at the last one to place a report.
  std::optional<std::string> error = ScanArguments(args, specs, [&](std::string_view file) {
    given.drills.push_back({std::string(file), {}});
  });
  board.order = order.value_or(ToolOrder::Size);
  board.rackMissing = rackMissing.value_or(RackMissing::Fail);
  // Needing can't express this, as only the value rack depends on --rack, not the option itself.
  // It is added after the scan, when the order is settled.
  if (board.order == ToolOrder::Rack) {
    given.needs.emplace_back("--tool-order rack", "--rack");
  }
  return error;
}

// Where an option is given without the one it needs, or two that exclude each other.
std::optional<std::string> CheckCombination(const PrepareOptions& options, const Given& given) {
  for (const auto& [option, needed] : given.needs) {
    // Anything other than --rack is taken to mean --panel, the one other name recorded in needs. A
    // new kind of dependency needs its own case here.
    const bool present = needed == "--rack" ? options.rackFile.has_value() : given.panelGiven;
    if (!present) {
      return std::string(option) + " needs " + std::string(needed);
    }
  }
  // The gap is a plain number with a default, so its value doesn't show whether it was given; the
  // record left by Needing does. The pair must match the names passed there exactly. The pitch is
  // optional and can be tested directly.
  const auto gapGiven =
      std::ranges::find(given.needs, std::pair<std::string_view, std::string_view>(
                                         "--gap", "--panel")) != given.needs.end();
  if (gapGiven && options.board.panel.pitch) {
    return "--gap and --pitch both set the panel's pitch: give one";
  }
  // Counts the drill files named "-": the first read would use up the stream and leave nothing for
  // a second.
  if (std::ranges::count(given.drills, std::string(kStandardStream), &DrillArgument::file) > 1) {
    return "standard input can be read once";
  }
  return std::nullopt;
}

// The two files to write; returns the usage error, if any.
std::optional<std::string> PlanOutputs(const Given& given, PrepareOptions& options) {
  // options.drills must be filled and not empty by now; the caller sees to both.
  const std::string& drillFile = options.drills.front().file;
  // Standard input has no file name from which default names could be built, so both outputs must
  // be named.
  if (drillFile == kStandardStream && (!given.drillOut || !given.toolsOut)) {
    return "a drill file read from standard input needs -o FILE and --tools-out FILE";
  }
  // The drill file's name must be settled first, as the default tool table is named after it. With
  // board.drl and no output options, this gives board.prepared.drl and then
  // board.prepared-tools.txt.
  options.drillOut = given.drillOut.value_or(DefaultDrillOut(drillFile));
  options.toolsOut = given.toolsOut.value_or(DefaultToolsOut(options.drillOut, drillFile));
  // One output would overwrite or mix with the other. This also refuses "-" for both, which would
  // run the two together on standard output.
  if (options.drillOut == options.toolsOut) {
    return "the drill file and the tool table would both be written to " +
           QuotedArgument(options.drillOut);
  }
  return std::nullopt;
}

// Drops the last extension and keeps the directory: out/board.v2.drl becomes out/board.v2 plus the
// suffix. The suffix is appended as text, because replace_extension would put a dot before one
// such as -tools.txt.
std::string WithSuffix(std::string_view drillFile, std::string_view suffix) {
  std::filesystem::path path(drillFile);
  return path.replace_extension().string() + std::string(suffix);
}

}  // namespace

// The specs hold references into options, and their actions write there when the scan runs them.
// The options object must therefore outlive the returned specs and stay where it is. Nothing in
// options changes by building the table.
std::vector<OptionSpec> ReadingOptionSpecs(PrepareOptions& options) {
  constexpr std::string_view kValue = "a value";
  using excellon::Units;
  using excellon::Zeros;
  Placement& placement = options.board.placement;
  return {
      {"", "--format", kValue,
       [&](std::string_view value) { return SetFormat(value, options.reading); }},
      {"", "--units", kValue,
       Choice<Units>("--units", {{"mm", Units::Millimetre}, {"inch", Units::Inch}},
                     options.reading.units)},
      {"", "--zeros", kValue,
       Choice<Zeros>("--zeros", {{"lz", Zeros::Leading}, {"tz", Zeros::Trailing}},
                     options.reading.zeros)},
      {"", "--machine-units", kValue,
       Choice<Units>("--machine-units", {{"mm", Units::Millimetre}, {"inch", Units::Inch}},
                     options.machineUnits)},
      {"", "--mirror", kValue,
       Choice<Mirror>("--mirror", {{"x", Mirror::X}, {"y", Mirror::Y}}, placement.mirror)},
      {"", "--rotate", kValue,
       Choice<int>("--rotate", {{"90", 90}, {"180", 180}, {"270", 270}}, placement.rotation)},
      {"", "--origin", kValue,
       [&](std::string_view value) { return SetOrigin(value, placement.origin); }},
      {"", "--slots", kValue,
       Choice<excellon::SlotMode>(
           "--slots", {{"drill", excellon::SlotMode::Drill}, {"leave", excellon::SlotMode::Leave}},
           options.reading.slots)},
      {"", "--slot-cusp", kValue,
       [&](std::string_view value) { return SetSlotCusp(value, options.reading); }},
      {"", "--max-holes", kValue, StoreCount("--max-holes", options.reading.maxHoles)},
      {"", "--optimise", {}, SetFlag(options.board.optimise)},
  };
}

// The order of the steps decides which answer wins. An error found in the scan comes before help,
// while help comes before the missing drill file and the combination rules, so prepare --help
// works alone and prepare --gap 3 --help still shows the help.
PrepareCommandLine ParsePrepareCommandLine(const std::vector<std::string_view>& args) {
  PrepareCommandLine line;
  Given given;
  if (std::optional<std::string> error = ReadArguments(args, line.options, given)) {
    return UsageError(std::move(*error));
  }
  if (given.help) {
    return {PrepareAction::Help, {}, {}};
  }
  // The steps below take the first drill file without testing for one, so this check must stay
  // ahead of them.
  if (given.drills.empty()) {
    return UsageError("no drill file given");
  }
  // Copied, not moved, because CheckCombination still counts the drill files in given.
  line.options.drills = given.drills;
  if (given.firstReport) {
    line.options.drills.front().reportFile = given.firstReport;
  }
  if (std::optional<std::string> error = CheckCombination(line.options, given)) {
    return UsageError(std::move(*error));
  }
  if (line.options.settingsFile) {
    line.options.settingsFile = CommandLineProfilePath(*line.options.settingsFile);
  }
  // Must follow the copy of the drill files, from whose first entry the names are derived.
  if (std::optional<std::string> error = PlanOutputs(given, line.options)) {
    return UsageError(std::move(*error));
  }
  return line;
}

// board.drl gives board.prepared.drl in the same directory, a name that differs from the input's,
// so the default doesn't overwrite the file being read.
std::string DefaultDrillOut(std::string_view drillFile) {
  return WithSuffix(drillFile, ".prepared.drl");
}

// Named after the drill file written, so x.drl gives x-tools.txt. Standard output has no such
// name, and "-" would turn into "--tools.txt", so the table is then named after the drill file
// read: board.drl gives board.prepared-tools.txt.
std::string DefaultToolsOut(std::string_view drillOut, std::string_view drillFile) {
  if (drillOut == kStandardStream) {
    return WithSuffix(drillFile, ".prepared-tools.txt");
  }
  return WithSuffix(drillOut, "-tools.txt");
}

// A view of a string literal, so it stays valid for the whole run. It ends with a line break, and
// PrepareHelpText puts its own text straight after it.
std::string_view PrepareUsageText() {
  return "Usage: kaltrovin prepare [-s SETTINGS] [-o DRILL_OUT] [--tools-out TOOLS_OUT] [options] "
         "DRILLFILE...\n";
}

// The text is written by hand and nothing ties it to the option tables: a new option, word or
// default must be changed in both places. The defaults size and fail, for example, are set in
// ReadArguments and repeated here.
std::string PrepareHelpText() {
  return std::string(PrepareUsageText()) +
         R"(Reads a board's drill files as the EDA tool that wrote them meant them, and writes one drill
file and a tool table that the conversion, with the same profile, turns into the right program.
Tools of one diameter and kind are merged; plated and unplated holes stay apart.

  -s, --settings FILE    the profile the files are written for (unit, drillCoordFix,
                         ddmUnit); without it every key takes its default
  -o, --output FILE      the drill file to write; "-" writes to standard output.
                         Default: NAME.prepared.drl beside the first drill file
      --tools-out FILE   the tool table to write ("-": standard output).
                         Default: beside the drill file written, named after it
                         (NAME.prepared-tools.txt; -o x.drl: x-tools.txt)
      --report FILE      the EDA tool's drill report (Eagle .dri, Allegro nc_param or
                         log, Altium .DRR) for the drill file named before it (before
                         every drill file: for the first): digit format, units, tool
                         diameters; any other file is refused
      --strict           every warning is an error (status 2): nothing is written
      --format I.D       digits before and after the point, such as 2.4
      --units mm|inch    the drill files' units
      --zeros lz|tz      lz: leading zeros kept; tz: trailing zeros kept
      --machine-units mm|inch
                         what the program's coordinates and tool diameters are in
                         (default mm)
      --mirror x|y       mirrors X (for drilling from the bottom side) or Y
      --rotate 90|180|270
                         turns the holes anticlockwise about 0,0
      --origin min|X,Y   min: the lower left corner of the holes becomes 0,0;
                         X,Y: this point of the drill files (mm) becomes 0,0
      --slots drill|leave
                         drill (the default): each slot and routed path is drilled
                         as hits of its tool along its centre line; leave: left out
      --slot-cusp MM     the ridge that neighbouring hits of a slot may leave on its
                         wall (default 0.0127 mm, 0.0005 inch)
      --rack FILE        the drills the machine holds, a diameter per line (mm, or
                         inch after it) and optionally its tool number (T12, or 12
                         beside 0.8); each tool is drilled by the smallest drill
                         within the tolerances
      --undersize MM     how much smaller than the hole a drill may be (default 0)
      --oversize MM      how much larger than the hole a drill may be (default 0.05)
      --rack-missing fail|leave
                         a tool that no drill fits: fail (the default), or leave its
                         holes out with a warning
      --plating MM       added to the diameter of plated holes: the size to drill
      --merge-plating    drills plated and unplated holes of one size as one tool
      --panel CxR        repeats the board C times along X and R times along Y
      --gap MM           between the boards' holes in a panel (default 2)
      --pitch DX,DY      from board to board in a panel (mm), instead of the gap
      --tool-order size|file|rack
                         smallest drill first (the default), the files' order, or
                         the rack's
      --optimise         drills each tool's holes in a short travel order, starting
                         near where the tool before ended, each slot's hits together
                         and in order
      --max-holes N      refuses a drill file that expands to more than N holes
                         (repeats, patterns, slots; default 10000000)
  -q, --quiet            no summary; warnings and errors are still shown
  -h, --help             shows this help

Where the drill file states neither units nor digit format, the holes choose them; where
they fit two readings alike, nothing is written until --units and --format decide.

)" + ExitStatusHelp();
}

}  // namespace kaltrovin::prepare
