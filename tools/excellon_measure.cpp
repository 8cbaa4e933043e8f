// Prints, per drill file, what the reader makes of it: holes, tools, the reading with its basis,
// the holes' extent and the findings. A tool for judging the reader on real files.
//   excellon_measure [--report FILE] DRILLFILE...
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "excellon/excellon.h"

namespace {

using namespace kaltrovin::excellon;

// Always prints the summary line; the evidence, tools, findings and first holes follow only when
// verbose. The extent spans hole centres, without tool radii, and is 0 by 0 for a drill without
// holes.
void Print(const char* name, const Drill& drill, bool verbose) {
  const Reading& reading = drill.reading;
  double minX = 0, maxX = 0, minY = 0, maxY = 0;
  for (std::size_t i = 0; i < drill.holes.size(); ++i) {
    const Hole& hole = drill.holes[i];
    // The first hole seeds the bounds; starting from 0 would pull the origin in. Holes at x 10 and
    // 30 give 20, not 30.
    minX = i == 0 ? hole.x : std::min(minX, hole.x);
    maxX = i == 0 ? hole.x : std::max(maxX, hole.x);
    minY = i == 0 ? hole.y : std::min(minY, hole.y);
    maxY = i == 0 ? hole.y : std::max(maxY, hole.y);
  }
  std::size_t left = 0;
  for (const Finding& finding : drill.findings) {
    // Only these kinds add to "left out", by their count rather than one per finding; a Repeat or
    // a Comment adds nothing.
    if (finding.kind == FindingKind::Slot || finding.kind == FindingKind::Route ||
        finding.kind == FindingKind::Pattern || finding.kind == FindingKind::UndefinedTool ||
        finding.kind == FindingKind::Unknown) {
      left += finding.count;
    }
  }
  std::size_t paths = 0;
  std::size_t hits = 0;
  for (std::size_t i = 0; i < drill.slots.size(); ++i) {
    // A slot whose path is its own index stands for the whole path, so paths 0, 0, 2 count as two,
    // while hits are summed over all three entries.
    paths += drill.slots[i].path == i ? 1 : 0;
    hits += drill.slots[i].hits;
  }
  // The temporary strings live until the full call ends, so their c_str() pointers stay valid
  // while printf reads them. The bracketed bases come in the order units, zeros, format.
  std::printf(
      "%-58s %5zu holes (%zu slots as %zu hits) %2zu tools  %-4s %s %s %d.%d  [%s/%s/%s]  "
      "%.1fx%.1f mm  left out %zu\n",
      name, drill.holes.size(), paths, hits, drill.tools.size(),
      std::string(UnitName(reading.units.value)).c_str(),
      reading.zeros.value == Zeros::Leading ? "LZ" : "TZ",
      reading.decimalPoints ? (reading.digitsOnly ? "mixed" : "decimal") : "digits",
      reading.format.value.integers, reading.format.value.decimals,
      std::string(BasisName(reading.units.basis)).c_str(),
      std::string(BasisName(reading.zeros.basis)).c_str(),
      std::string(BasisName(reading.format.basis)).c_str(), maxX - minX, maxY - minY, left);
  if (!verbose) {
    return;
  }
  std::printf("    units: %s | zeros: %s | format: %s\n", reading.units.evidence.c_str(),
              reading.zeros.evidence.c_str(), reading.format.evidence.c_str());
  if (reading.runnerUp) {
    std::printf("    %s: %s (%s)\n", reading.undecided ? "undecided, as well" : "runner-up",
                ChoiceText(*reading.runnerUp, reading.digitsOnly).c_str(),
                reading.runnerUpEvidence.c_str());
  }
  for (const Tool& tool : drill.tools) {
    // Holes are matched by tool number, with one pass over the holes per tool.
    std::size_t holes = std::count_if(drill.holes.begin(), drill.holes.end(),
                                      [&](const Hole& hole) { return hole.tool == tool.number; });
    std::printf("    T%d %.4f mm  %zu holes (line %zu)\n", tool.number, tool.diameter, holes,
                tool.line);
  }
  for (const Finding& finding : drill.findings) {
    if (finding.kind != FindingKind::Comment) {
      std::printf("    %s line %zu x%zu: %s\n", std::string(FindingKindName(finding.kind)).c_str(),
                  finding.line, finding.count, finding.text.c_str());
    }
  }
  // The explicit size_t lets min compare size() with the int literal 3; fewer than three holes are
  // all printed.
  for (std::size_t i = 0; i < std::min<std::size_t>(drill.holes.size(), 3); ++i) {
    std::printf("    hole %.4f %.4f T%d line %zu\n", drill.holes[i].x, drill.holes[i].y,
                drill.holes[i].tool, drill.holes[i].line);
  }
}

std::string Contents(const char* path) {
  // Binary mode keeps line endings as they are in the file. A path that cannot be opened yields an
  // empty string.
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

int main(int argc, char** argv) {
  ReadOptions options;
  bool verbose = false;
  // Arguments take effect in order: -v and --report apply to the drill files after them, and a
  // later --report replaces the text of an earlier one.
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    if (argument == "--report" && i + 1 < argc) {
      options.reportText = Contents(argv[++i]);
    } else if (argument == "-v") {
      verbose = true;
    } else {
      std::FILE* file = std::fopen(argv[i], "rb");
      if (!file) {
        std::fprintf(stderr, "cannot read %s\n", argv[i]);
        // Ends the run at the first unopenable file; results of earlier ones are already printed.
        return 2;
      }
      Drill drill = ReadExcellon(file, options);
      std::fclose(file);
      const char* slash = std::strrchr(argv[i], '/');
      Print(slash ? slash + 1 : argv[i], drill, verbose);
    }
  }
  return 0;
}
