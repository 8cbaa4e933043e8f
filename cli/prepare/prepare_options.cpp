#include "cli/prepare/prepare_options.h"

#include <charconv>
#include <cmath>
#include <filesystem>

#include "cli/common/exit_policy.h"
#include "platform/files.h"
#include "text/digits.h"

namespace kaltrovin::prepare {
namespace {

// The command line as given, before its rules are checked.
struct Given {
  std::optional<std::string> drillOut;
  std::optional<std::string> toolsOut;
  bool help = false;
  std::vector<std::string> drillFiles;
};

// A whole decimal number, without the C locale.
std::optional<double> WholeNumber(std::string_view text) {
  double value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

// The action of an option whose value must be one of a few words; target is the meaning's type
// or an optional of it.
template <typename T, typename Target>
OptionAction Choice(std::string_view option, std::vector<std::pair<std::string_view, T>> words,
                    Target& target) {
  return [option, words, &target](std::string_view value) -> std::optional<std::string> {
    std::string known;
    for (const auto& [word, meaning] : words) {
      if (value == word) {
        target = meaning;
        return std::nullopt;
      }
      known += (known.empty() ? "" : "|") + std::string(word);
    }
    return std::string(option) + " takes " + known + ", not " + QuotedArgument(value);
  };
}

// --format I.D: digits before and after the point, one each, such as 2.4 (or 2:4).
std::optional<std::string> SetFormat(std::string_view value, excellon::ReadOptions& reading) {
  if (value.size() != 3 || !IsDigit(value[0]) || (value[1] != '.' && value[1] != ':') ||
      !IsDigit(value[2]) || (value[0] == '0' && value[2] == '0')) {
    return "--format takes I.D, such as 2.4, not " + QuotedArgument(value);
  }
  reading.format = excellon::DigitFormat{value[0] - '0', value[2] - '0'};
  return std::nullopt;
}

// --origin min, or --origin X,Y in millimetres.
std::optional<std::string> SetOrigin(std::string_view value, Origin& origin) {
  if (value == "min") {
    origin = {true, 0, 0};
    return std::nullopt;
  }
  const std::size_t comma = value.find(',');
  std::optional<double> x = WholeNumber(value.substr(0, comma));
  std::optional<double> y =
      comma == value.npos ? std::nullopt : WholeNumber(value.substr(comma + 1));
  if (!x || !y) {
    return "--origin takes min or X,Y in millimetres, such as 10,-5.5, not " +
           QuotedArgument(value);
  }
  origin = {false, *x, *y};
  return std::nullopt;
}

// --slot-cusp MM: the ridge that neighbouring hits of a slot may leave, more than 0.
std::optional<std::string> SetSlotCusp(std::string_view value, excellon::ReadOptions& reading) {
  std::optional<double> cusp = WholeNumber(value);
  if (!cusp || !(*cusp > 0)) {
    return "--slot-cusp takes a length in millimetres above 0, such as 0.01, not " +
           QuotedArgument(value);
  }
  reading.slotCusp = *cusp;
  return std::nullopt;
}

PrepareCommandLine UsageError(std::string error) {
  return {PrepareAction::UsageError, {}, std::move(error)};
}

// Reads the arguments into options and given; returns the usage error, if any.
std::optional<std::string> ReadArguments(const std::vector<std::string_view>& args,
                                         PrepareOptions& options, Given& given) {
  constexpr std::string_view kFileName = "a file name";
  std::vector<OptionSpec> specs = {
      {"-s", "--settings", kFileName, StoreValue(options.settingsFile)},
      {"-o", "--output", kFileName, StoreValue(given.drillOut)},
      {"", "--tools-out", kFileName, StoreValue(given.toolsOut)},
      {"", "--strict", {}, SetFlag(options.strict)},
      {"-q", "--quiet", {}, SetFlag(options.quiet)},
      {"-h", "--help", {}, SetFlag(given.help)},
  };
  std::vector<OptionSpec> reading = ReadingOptionSpecs(options);
  specs.insert(specs.begin() + 4, reading.begin(), reading.end());
  return ScanArguments(args, specs,
                       [&](std::string_view file) { given.drillFiles.emplace_back(file); });
}

// The two files to write; returns the usage error, if any.
std::optional<std::string> PlanOutputs(const Given& given, PrepareOptions& options) {
  const std::string& drillFile = options.drillFile;
  if (drillFile == kStandardStream && (!given.drillOut || !given.toolsOut)) {
    return "a drill file read from standard input needs -o FILE and --tools-out FILE";
  }
  options.drillOut = given.drillOut.value_or(DefaultDrillOut(drillFile));
  options.toolsOut = given.toolsOut.value_or(DefaultToolsOut(drillFile));
  if (options.drillOut == options.toolsOut) {
    return "the drill file and the tool table would both be written to " +
           QuotedArgument(options.drillOut);
  }
  return std::nullopt;
}

std::string WithSuffix(std::string_view drillFile, std::string_view suffix) {
  std::filesystem::path path(drillFile);
  return path.replace_extension().string() + std::string(suffix);
}

}  // namespace

std::vector<OptionSpec> ReadingOptionSpecs(PrepareOptions& options) {
  constexpr std::string_view kValue = "a value";
  using excellon::Units;
  using excellon::Zeros;
  return {
      {"", "--report", "a file name", StoreValue(options.reportFile)},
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
       Choice<Mirror>("--mirror", {{"x", Mirror::X}, {"y", Mirror::Y}}, options.placement.mirror)},
      {"", "--rotate", kValue,
       Choice<int>("--rotate", {{"90", 90}, {"180", 180}, {"270", 270}},
                   options.placement.rotation)},
      {"", "--origin", kValue,
       [&](std::string_view value) { return SetOrigin(value, options.placement.origin); }},
      {"", "--slots", kValue,
       Choice<excellon::SlotMode>(
           "--slots", {{"drill", excellon::SlotMode::Drill}, {"leave", excellon::SlotMode::Leave}},
           options.reading.slots)},
      {"", "--slot-cusp", kValue,
       [&](std::string_view value) { return SetSlotCusp(value, options.reading); }},
      {"", "--max-holes", kValue, StoreCount("--max-holes", options.reading.maxHoles)},
      {"", "--optimise", {}, SetFlag(options.optimise)},
  };
}

PrepareCommandLine ParsePrepareCommandLine(const std::vector<std::string_view>& args) {
  PrepareCommandLine line;
  Given given;
  if (std::optional<std::string> error = ReadArguments(args, line.options, given)) {
    return UsageError(std::move(*error));
  }
  if (given.help) {
    return {PrepareAction::Help, {}, {}};
  }
  if (given.drillFiles.size() != 1) {
    return UsageError(given.drillFiles.empty() ? "no drill file given"
                                               : "prepare takes one drill file");
  }
  line.options.drillFile = given.drillFiles.front();
  if (line.options.settingsFile) {
    line.options.settingsFile = CommandLineProfilePath(*line.options.settingsFile);
  }
  if (std::optional<std::string> error = PlanOutputs(given, line.options)) {
    return UsageError(std::move(*error));
  }
  return line;
}

std::string DefaultDrillOut(std::string_view drillFile) {
  return WithSuffix(drillFile, ".prepared.drl");
}

std::string DefaultToolsOut(std::string_view drillFile) {
  return WithSuffix(drillFile, ".prepared-tools.txt");
}

std::string_view PrepareUsageText() {
  return "Usage: kaltrovin prepare [-s SETTINGS] [-o DRILL_OUT] [--tools-out TOOLS_OUT] [options] "
         "DRILLFILE\n";
}

std::string PrepareHelpText() {
  return std::string(PrepareUsageText()) +
         R"(Reads a drill file as the EDA tool that wrote it meant it, and writes a drill file and a tool
table that the conversion, with the same profile, turns into the right program.

  -s, --settings FILE    the profile the files are written for (unit, drillCoordFix,
                         ddmUnit); without it every key takes its default
  -o, --output FILE      the drill file to write; "-" writes to standard output.
                         Default: NAME.prepared.drl beside the drill file
      --tools-out FILE   the tool table to write ("-": standard output).
                         Default: NAME.prepared-tools.txt beside the drill file
      --report FILE      the EDA tool's drill report (Eagle .dri, Allegro nc_param or
                         log, Altium .DRR): digit format, units, tool diameters; any
                         other file is refused
      --strict           every warning is an error (status 2): nothing is written
      --format I.D       digits before and after the point, such as 2.4
      --units mm|inch    the drill file's units
      --zeros lz|tz      lz: leading zeros kept; tz: trailing zeros kept
      --machine-units mm|inch
                         what the program's coordinates and tool diameters are in
                         (default mm)
      --mirror x|y       mirrors X (for drilling from the bottom side) or Y
      --rotate 90|180|270
                         turns the holes anticlockwise about 0,0
      --origin min|X,Y   min: the lower left corner of the holes becomes 0,0;
                         X,Y: this point of the drill file (mm) becomes 0,0
      --slots drill|leave
                         drill (the default): each slot and routed path is drilled
                         as hits of its tool along its centre line; leave: left out
      --slot-cusp MM     the ridge that neighbouring hits of a slot may leave on its
                         wall (default 0.0127 mm, 0.0005 inch)
      --optimise         drills each tool's holes in a short travel order, each slot's
                         hits together and in order
      --max-holes N      refuses a drill file that expands to more than N holes
                         (repeats, patterns, slots; default 10000000)
  -q, --quiet            no summary; warnings and errors are still shown
  -h, --help             shows this help

A DRILLFILE "-" reads standard input; it then needs -o and --tools-out.

Where the drill file states neither units nor digit format, the holes choose them; where
they fit two readings alike, nothing is written until --units and --format decide.

)" + ExitStatusHelp();
}

}  // namespace kaltrovin::prepare
