// One `kaltrovin prepare` of one generated input in a process of its own, for the measurements
// taken from outside: instruction counts under callgrind, and peak resident memory.
//   prepare_driver decimal|fixed HOLES DIR [optimise]
// reads DIR's generated drill file (bench_driver generate writes it), prepares it for the
// generated profile and writes both files into DIR; prints the peak resident memory in KiB.
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bench/drill_generator.h"
#include "cli/common/command_platform.h"
#include "cli/prepare/prepare.h"
#include "cli/prepare/streamed_drill.h"

namespace kaltrovin::bench {
namespace {

std::FILE* OpenOrExit(const std::string& file) {
  std::FILE* f = std::fopen(file.c_str(), "wb");
  if (!f) {
    std::perror(file.c_str());
    std::exit(2);
  }
  return f;
}

void CloseOrExit(std::FILE* f, const std::string& file) {
  if (std::ferror(f) != 0 || std::fclose(f) != 0) {
    std::perror(file.c_str());
    std::exit(2);
  }
}

// The board of the drill file, prepared as the command prepares it: streamed (its holes never
// kept) where it can be, else read whole.
prepare::PreparedBoard PreparedBoard(const std::string& file,
                                     const prepare::MachineProfile& profile,
                                     const prepare::BoardOptions& options, std::FILE* drill) {
  prepare::DrillInput input = prepare::StreamedDrill::Suits(1, options)
                                  ? prepare::StreamedDrill::Read(file, {})
                                  : prepare::DrillInput{nullptr, prepare::ReadBoardFile(file, {})};
  if (input.streamed) {
    return input.streamed->Prepare(profile, options, drill);
  }
  if (!input.whole.file) {
    std::fprintf(stderr, "%s\n", input.whole.failure.c_str());
    std::exit(2);
  }
  std::vector<prepare::BoardFile> files;
  files.push_back(std::move(*input.whole.file));
  return prepare::PrepareBoard(std::move(files), profile, options, drill);
}

// Reads, prepares and writes, the drill file as it is made, as the command does. Never inlined:
// callgrind counts the instructions of this call.
[[gnu::noinline]] void Prepare(const DrillFiles& files, bool optimise) {
  CommandPlatform platform(stderr);
  if (!platform.ReadSettingsOnce(files.profile.c_str())) {
    std::exit(2);
  }
  const prepare::MachineProfile profile =
      prepare::ReadMachineProfile(platform, files.profile.c_str(), excellon::Units::Millimetre);
  const std::string drillOut = files.drill + ".prepared.drl";
  const std::string toolsOut = files.drill + ".prepared-tools.txt";
  std::FILE* drill = OpenOrExit(drillOut);
  prepare::BoardOptions options;
  options.optimise = optimise;
  const prepare::PreparedBoard prepared = PreparedBoard(files.drill, profile, options, drill);
  if (!prepared.preparation.files) {
    std::fprintf(stderr, "%s\n", prepared.preparation.failure.c_str());
    std::exit(2);
  }
  CloseOrExit(drill, drillOut);
  std::FILE* tools = OpenOrExit(toolsOut);
  const std::string& table = prepared.preparation.files->toolTable;
  std::fwrite(table.data(), 1, table.size(), tools);
  CloseOrExit(tools, toolsOut);
}

}  // namespace
}  // namespace kaltrovin::bench

int main(int argc, char** argv) {
  using namespace kaltrovin::bench;
  const std::string_view flavourName = argc > 1 ? argv[1] : "";
  if ((argc != 4 && argc != 5) || (flavourName != "decimal" && flavourName != "fixed") ||
      (argc == 5 && std::string_view(argv[4]) != "optimise")) {
    std::fputs("usage: prepare_driver decimal|fixed HOLES DIR [optimise]\n", stderr);
    return 2;
  }
  const Flavour flavour = flavourName == "decimal" ? Flavour::Decimal : Flavour::FixedWidth;
  Prepare(FilesFor(flavour, std::strtoull(argv[2], nullptr, 10), argv[3]), argc == 5);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("%ld\n", usage.ru_maxrss);
  return 0;
}
