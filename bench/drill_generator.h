// Seeded, realistic Excellon drill files of any size, with a matching tool table and profile:
// the inputs of the benchmarks.
#pragma once

#include <cstdint>
#include <string>

namespace kaltrovin::bench {

// Decimal: METRIC, free-form coordinates such as X12.345Y-6.789.
// FixedWidth: INCH with leading zeros, six digits such as X012345Y067890 (drillCoordFix 6).
enum class Flavour { Decimal, FixedWidth };

const char* FlavourName(Flavour flavour);

// The [Drill] values of the generated profile, as they stand in the file ("|" for line breaks).
struct ProfileValues {
  const char* fmtHead;
  const char* fmtLineIni0;
  const char* fmtLineIni1;
  const char* fmtLineIni2;
  const char* fmtTool;
  const char* fmtLine;
  const char* ddmUnit;
  const char* unit;
  const char* ofs;
  const char* drillCoordFix;
};

ProfileValues ProfileFor(Flavour flavour);

// The seed of every benchmark input.
inline constexpr std::uint64_t kBenchSeed = 20;

struct DrillFiles {
  std::string drill;
  std::string toolTable;
  std::string profile;
};

// The names of the files for this flavour and number of holes in directory.
DrillFiles FilesFor(Flavour flavour, std::uint64_t holes, const std::string& directory);

struct DrillStats {
  std::uint64_t lines = 0;
  std::uint64_t bytes = 0;
};

// Writes a drill file with the given number of holes, its tool table and its profile. The same
// seed gives the same bytes. Returns the size of the drill file.
DrillStats GenerateFiles(const DrillFiles& files, Flavour flavour, std::uint64_t holes,
                         std::uint64_t seed);

}  // namespace kaltrovin::bench
