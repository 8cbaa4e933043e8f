// One conversion of one generated input in a process of its own, for the measurements taken from
// outside: instruction counts under callgrind, and peak resident memory.
//   bench_driver generate decimal|fixed HOLES DIR   writes the input files into DIR
//   bench_driver copy|stdio|run decimal|fixed HOLES DIR
//                                                   converts them; prints the peak resident
//                                                   memory of the process in KiB
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "bench/conversions.h"
#include "bench/drill_generator.h"

namespace kaltrovin::bench {
namespace {

std::optional<Flavour> FlavourNamed(std::string_view name) {
  for (Flavour flavour : {Flavour::Decimal, Flavour::FixedWidth}) {
    if (name == FlavourName(flavour)) {
      return flavour;
    }
  }
  return std::nullopt;
}

std::optional<Kind> KindNamed(std::string_view name) {
  for (Kind kind : kKinds) {
    if (name == KindName(kind)) {
      return kind;
    }
  }
  return std::nullopt;
}

long PeakResidentKib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

int Usage() {
  std::fputs("usage: bench_driver generate|copy|stdio|run decimal|fixed HOLES DIR\n", stderr);
  return 2;
}

}  // namespace
}  // namespace kaltrovin::bench

int main(int argc, char** argv) {
  using namespace kaltrovin::bench;
  if (argc != 5) {
    return Usage();
  }
  std::string_view action = argv[1];
  std::optional<Flavour> flavour = FlavourNamed(argv[2]);
  std::uint64_t holes = std::strtoull(argv[3], nullptr, 10);
  std::optional<Kind> kind = KindNamed(action);
  if (!flavour || (!kind && action != "generate")) {
    return Usage();
  }
  DrillFiles files = FilesFor(*flavour, holes, argv[4]);
  if (!kind) {
    GenerateFiles(files, *flavour, holes, kBenchSeed);
    return 0;
  }
  Convert(*kind, files, *flavour, files.drill + "." + KindName(*kind) + ".plv");
  std::printf("%ld\n", PeakResidentKib());
  return 0;
}
