/*
 * Turns the command's arguments into either a plan of conversions or a request for help, version
 * or a usage error. ParseCommandLine first has the arguments read into a Given, then checks the
 * rules that span several options, then has each drill file paired with its target, and last moves
 * the rest into the result. The first broken rule ends the parse with its message. The file also
 * holds the texts for usage, help and version.
 */
#include "cli/convert/options.h"

#include <set>

#include "cli/common/arguments.h"
#include "cli/common/exit_policy.h"
#include "cli/common/standard_input.h"
#include "platform/files.h"
#include "settings/drill_settings.h"

namespace kaltrovin {
namespace {

#ifdef _WIN32
// Both characters separate directories on Windows, so a dot in a directory's name is not mistaken
// for the start of an extension.
constexpr std::string_view kPathSeparators = "/\\";
#else
constexpr std::string_view kPathSeparators = "/";
#endif

// The command line as given, before its rules are checked.
struct Given {
  // The optionals keep "not given" apart from "given as an empty text"; the rules below ask only
  // whether an option was given.
  std::optional<std::string> tools;
  std::optional<std::string> settings;
  std::optional<std::string> output;
  std::optional<std::string> preview;
  bool quiet = false;
  bool prepare = false;
  bool force = false;
  bool strict = false;
  bool help = false;
  bool version = false;
  std::vector<std::string> drillFiles;
  prepare::PrepareOptions preparation;
  std::optional<std::string> preparationOption;  // the first of prepare's reading options given
};

CommandLine UsageError(std::string error) {
  return {Action::Usage, {}, std::move(error)};
}

// Reads the arguments into given; returns the usage error, if any.
std::optional<std::string> ReadArguments(const std::vector<std::string_view>& args, Given& given) {
  constexpr std::string_view kFileName = "a file name";
  // The actions write into given while the arguments are scanned, so given must outlive this list.
  std::vector<OptionSpec> options = {
      {"-t", "--tools", kFileName, StoreValue(given.tools)},
      {"-s", "--settings", kFileName, StoreValue(given.settings)},
      {"-o", "--output", kFileName, StoreValue(given.output)},
      {"", "--preview", kFileName, StoreValue(given.preview)},
      {"-q", "--quiet", {}, SetFlag(given.quiet)},
      {"", "--prepare", {}, SetFlag(given.prepare)},
      {"", "--force", {}, SetFlag(given.force)},
      {"", "--strict", {}, SetFlag(given.strict)},
      {"-h", "--help", {}, SetFlag(given.help)},
      {"-V", "--version", {}, SetFlag(given.version)},
  };
  for (OptionSpec& spec : prepare::ReadingOptionSpecs(given.preparation)) {
    // Each of prepare's options is wrapped so that its use is noted before its own action runs.
    // The capture copies the old action before the assignment replaces it; a reference to
    // spec.action would make the wrapper call itself.
    spec.action = [&given, name = spec.longName, set = spec.action](std::string_view value) {
      // Keeps the first name: after --units and then --zeros it is still "--units", which the
      // error about a lacking --prepare then names.
      given.preparationOption = given.preparationOption.value_or(std::string(name));
      return set(value);
    };
    options.push_back(std::move(spec));
  }
  return ScanArguments(args, options,
                       [&](std::string_view file) { given.drillFiles.emplace_back(file); });
}

// The targets of the drill files; returns the usage error, if any.
std::optional<std::string> PlanConversions(const Given& given,
                                           std::vector<PlannedConversion>& plan) {
  bool several = given.drillFiles.size() > 1;
  // The tool table joins the drill files here because "-" may name either, and standard input can
  // be read only once. The views point into given, which stays unchanged meanwhile.
  std::vector<std::string_view> inputs(given.drillFiles.begin(), given.drillFiles.end());
  if (given.tools) {
    inputs.push_back(*given.tools);
  }
  if (std::optional<std::string> error = StandardInputTwice(inputs)) {
    return error;
  }
  if (several && given.output && *given.output != kStandardOutput) {
    return "-o FILE takes one drill file; with several, only -o - is allowed";
  }
  if (several && given.preview) {
    return "--preview takes one drill file";
  }
  std::set<std::string> targets;
  for (const std::string& drillFile : given.drillFiles) {
    // Standard input has no name to derive a target from; DefaultTarget would turn "-" into
    // "-.plv".
    if (drillFile == kStandardInput && !given.output) {
      return "a drill file read from standard input needs -o FILE (-o - for standard output)";
    }
    std::string target = given.output.value_or(DefaultTarget(drillFile));
    // The set catches names that differ only in their extension: board.drl and board.txt both lead
    // to board.plv, and the second would overwrite the first. Standard output is exempt, since
    // several programs may follow one another there.
    if (target != kStandardOutput && !targets.insert(target).second) {
      return "two drill files would be written to " + QuotedArgument(target);
    }
    plan.push_back({drillFile, std::move(target)});
  }
  return std::nullopt;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string_view>& args) {
  // A bare call gets the usage without an error message.
  if (args.empty()) {
    return UsageError("");
  }
  Given given;
  if (std::optional<std::string> error = ReadArguments(args, given)) {
    return UsageError(std::move(*error));
  }
  // Help and version come before the rules on files, so they work with no drill file given.
  // Unreadable arguments are still reported first, and help wins where both are given.
  if (given.help) {
    return {Action::Help, {}, {}};
  }
  if (given.version) {
    return {Action::Version, {}, {}};
  }
  if (given.drillFiles.empty()) {
    return UsageError("no drill file given");
  }
  // With --prepare the tools can come from the drill file itself, so the table is optional there.
  if (!given.tools && !given.prepare) {
    return UsageError("no tool table given (-t FILE)");
  }
  if (given.preparationOption && !given.prepare) {
    return UsageError(*given.preparationOption +
                      " says how --prepare reads the drill file: give --prepare");
  }
  CommandLine line;
  // The plan reads given as a whole, so it has to be made before the moves below empty parts of
  // it.
  if (std::optional<std::string> error = PlanConversions(given, line.options.conversions)) {
    return UsageError(std::move(*error));
  }
  // Without -t, which only --prepare permits, the name stays empty.
  line.options.toolTableFile = given.tools.value_or("");
  if (given.settings) {
    line.options.settingsFile = CommandLineProfilePath(*given.settings);
  }
  line.options.previewFile = std::move(given.preview);
  line.options.quiet = given.quiet;
  line.options.prepare = given.prepare;
  line.options.preparation = std::move(given.preparation);
  line.options.force = given.force;
  line.options.strict = given.strict;
  return line;
}

// The name keeps its bytes, whatever their encoding: only the extension, from the file name's
// last dot on (a dot that begins the file name starts no extension), is replaced.
std::string DefaultTarget(std::string_view drillFile) {
  const std::size_t separator = drillFile.find_last_of(kPathSeparators);
  const std::size_t nameStart = separator == std::string_view::npos ? 0 : separator + 1;
  const std::size_t dot = drillFile.rfind('.');
  // A dot counts only behind the start of the file name. In "out/board.drl" the name starts at 4
  // and the dot is at 9, which gives "out/board.plv". In "v1.2/board" the dot at 2 lies before the
  // name's start at 5, so the result is "v1.2/board.plv"; ".drl" becomes ".drl.plv".
  const bool hasExtension = dot != std::string_view::npos && dot > nameStart;
  return std::string(hasExtension ? drillFile.substr(0, dot) : drillFile) + ".plv";
}

// The order of the tests matters: Clang defines __GNUC__ as well, and 64-bit Windows defines
// _WIN32 as well, so the narrower macro has to be asked first.
std::string VersionText() {
#if defined(__clang__)
  constexpr std::string_view kCompiler = "Clang " __clang_version__;
#elif defined(__GNUC__)
  constexpr std::string_view kCompiler = "GCC " __VERSION__;
#else
  constexpr std::string_view kCompiler = "an unnamed compiler";
#endif
#if defined(_WIN64)
  constexpr std::string_view kSystem = "64-bit Windows";
#elif defined(_WIN32)
  constexpr std::string_view kSystem = "32-bit Windows";
#elif defined(__linux__)
  // __linux__ is defined for either width, so the size of a pointer decides.
  constexpr std::string_view kSystem = sizeof(void*) == 8 ? "64-bit Linux" : "32-bit Linux";
#else
  constexpr std::string_view kSystem = "POSIX";
#endif
  return "kaltrovin " + std::string(kVersionText) + "\nconversion module " +
         std::string(kVersionText) + " (the version each program's header names)\nbuilt with " +
         std::string(kCompiler) + " for " + std::string(kSystem) + "\n";
}

// The view refers to a string literal and therefore stays valid for the whole run.
std::string_view UsageText() {
  return "Usage: kaltrovin -t TOOLS [-s SETTINGS] [-o TARGET] [--preview MAP.svg] [-q] "
         "DRILLFILE...\n"
         "       kaltrovin check [-t TOOLS] [-s SETTINGS] [--output-format=json] DRILLFILE...\n"
         "       kaltrovin prepare [-s SETTINGS] [-o DRILL_OUT] [--tools-out TOOLS_OUT] [options] "
         "DRILLFILE\n";
}

// The raw text is split in two so that the exit status section can be inserted. Its first line
// break leaves a blank line after the usage. Spaces and line ends appear as typed, and a closing
// parenthesis directly followed by a double quote would end the literal. The rules told here, such
// as those for -o and --preview, are enforced in PlanConversions and must change together with it.
std::string HelpText() {
  return std::string(UsageText()) + R"(
Converts Excellon drill files into PLOVA drill programs, one after another.

  -t, --tools FILE     the tool table: one "T<number> <diameter>" line per tool
  -s, --settings FILE  the profile whose [Drill] section shapes the program;
                       without it every key takes its default
  -o, --output FILE    the program to write; "-" writes to standard output.
                       Default: the drill file's name with the extension .plv.
                       With several drill files only "-" is allowed.
      --preview FILE   also draws the program as an SVG drill map (one drill file);
                       never one of the inputs or the program
  -q, --quiet          no summary; warnings and errors are still shown
      --prepare        reads each drill file as its EDA tool meant it and converts a
                       copy prepared for the profile; without -t, with the file's tools.
                       It takes prepare's reading options: --format, --units,
                       --zeros, --machine-units, --mirror, --rotate, --origin,
                       --slots, --slot-cusp, --max-holes, --optimise
                       (kaltrovin prepare --help)
      --force          converts a file that prepare wrote for another profile, with
                       a warning; without it nothing is converted (status 2)
      --strict         every warning is an error (status 2): its program is not written
      --max-holes N    with --prepare: refuses a drill file that expands to more than N
                       holes (repeats, patterns, slots; default 10000000)
  -h, --help           shows this help
  -V, --version        prints the version of the command and its module, and the build

  kaltrovin check ...  diagnoses the inputs without converting (kaltrovin check --help)
  kaltrovin prepare .. writes a drill file and tool table that the conversion reads
                       right (kaltrovin prepare --help)

"-" reads standard input, as the drill file (then with -o) or the tool table.
Short options bundle (-qt FILE) and take their value attached (-tFILE); a long
option may be shortened where no other begins alike (--prev). Where an option is
given twice, the last one wins. "--" ends the options.

)" + ExitStatusHelp() +
         R"(
See the manual page kaltrovin(1) for the profile's keys and examples.
)";
}

}  // namespace kaltrovin
