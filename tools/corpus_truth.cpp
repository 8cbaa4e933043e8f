// Compares what the Excellon reader makes of each real drill file with what the file means, as
// decided once by hand from the file itself (and its report, where the corpus has one) and kept
// in a table: the round holes, the slots, the tool diameters and the extent of the round holes.
// Prints every difference and ends with status 1 where there is one.
//   corpus_truth TABLE CORPUS_DIR
// The table has a header line, then one line per drill file, its fields separated by tabs:
//   file  report  round_holes  slots  tools  min_x  min_y  max_x  max_y  basis  note
// report names the companion report read with the file ("" for none); tools is a list of
// "number:diameter/holes", the diameter in millimetres or "?" where the file gives none, holes the
// round holes drilled with it; the extent is in millimetres, "-" for a file without round holes.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "excellon/excellon.h"

namespace {

using namespace kaltrovin::excellon;

// The table gives diameters to 0.1 µm and places to 1 µm; the reader may differ by its rounding.
constexpr double kDiameterTolerance = 0.0002;  // mm
constexpr double kPlaceTolerance = 0.002;      // mm

struct TruthTool {
  int number = 0;
  bool sized = false;
  double diameter = 0;
  std::size_t holes = 0;
};

struct Truth {
  std::string file;
  std::string report;
  std::size_t roundHoles = 0;
  std::size_t slots = 0;
  std::vector<TruthTool> tools;
  bool hasExtent = false;
  double extent[4] = {};  // min x, min y, max x, max y
};

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  for (std::string field; std::getline(in, field, '\t');) {
    fields.push_back(field);
  }
  return fields;
}

std::vector<TruthTool> ParseTools(const std::string& text) {
  std::vector<TruthTool> tools;
  std::stringstream in(text);
  for (std::string item; in >> item;) {
    const std::size_t colon = item.find(':');
    const std::size_t slash = item.find('/', colon);
    const std::string diameter = item.substr(colon + 1, slash - colon - 1);
    TruthTool tool;
    tool.number = std::stoi(item.substr(0, colon));
    tool.sized = diameter != "?";
    tool.diameter = tool.sized ? std::stod(diameter) : 0;
    tool.holes = std::stoul(item.substr(slash + 1));
    tools.push_back(tool);
  }
  return tools;
}

Truth ParseTruth(const std::vector<std::string>& f) {
  Truth truth;
  truth.file = f.at(0);
  truth.report = f.at(1);
  truth.roundHoles = std::stoul(f.at(2));
  truth.slots = std::stoul(f.at(3));
  truth.tools = ParseTools(f.at(4));
  truth.hasExtent = f.at(5) != "-";
  for (int i = 0; truth.hasExtent && i < 4; ++i) {
    truth.extent[i] = std::stod(f.at(5 + i));
  }
  return truth;
}

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The holes that are no slot's hits.
std::vector<const Hole*> RoundHoles(const Drill& drill) {
  std::vector<const Hole*> holes;
  for (const Hole& hole : drill.holes) {
    if (hole.slot == kNoSlot) {
      holes.push_back(&hole);
    }
  }
  return holes;
}

// Slots and routed paths, a path of several moves counted once: the slots that begin a path.
std::size_t SlotCount(const Drill& drill) {
  std::size_t slots = 0;
  for (std::size_t i = 0; i < drill.slots.size(); ++i) {
    slots += drill.slots[i].path == i ? 1 : 0;
  }
  return slots;
}

class Comparison {
 public:
  explicit Comparison(const std::string& file) : file_(file) {}

  void Count(const std::string& what, std::size_t read, std::size_t meant) {
    if (read != meant) {
      Differ(what + ": the reader has " + std::to_string(read) + ", the file means " +
             std::to_string(meant));
    }
  }

  void Near(const std::string& what, double read, double meant, double tolerance) {
    if (!(std::abs(read - meant) <= tolerance)) {
      char text[160];
      std::snprintf(text, sizeof text, "%s: the reader has %.4f, the file means %.4f", what.c_str(),
                    read, meant);
      Differ(text);
    }
  }

  void Differ(const std::string& text) {
    std::printf("%s: %s\n", file_.c_str(), text.c_str());
    ++differences_;
  }

  int Differences() const { return differences_; }

 private:
  std::string file_;
  int differences_ = 0;
};

void CompareTools(const Drill& drill, const std::vector<const Hole*>& holes, const Truth& truth,
                  Comparison& comparison) {
  for (const TruthTool& meant : truth.tools) {
    const auto drilled = static_cast<std::size_t>(std::count_if(
        holes.begin(), holes.end(), [&](const Hole* hole) { return hole->tool == meant.number; }));
    comparison.Count("round holes of tool " + std::to_string(meant.number), drilled, meant.holes);
    auto tool = std::find_if(drill.tools.begin(), drill.tools.end(),
                             [&](const Tool& t) { return t.number == meant.number; });
    const bool sized = tool != drill.tools.end() && tool->diameter > 0;
    const std::string name = "tool " + std::to_string(meant.number);
    if (sized != meant.sized) {
      comparison.Differ(name + (meant.sized ? " has no diameter" : " has a diameter") +
                        " in the reader's reading");
    } else if (sized) {
      comparison.Near(name + " diameter", tool->diameter, meant.diameter, kDiameterTolerance);
    }
  }
  for (const Tool& tool : drill.tools) {
    const bool listed = std::any_of(truth.tools.begin(), truth.tools.end(),
                                    [&](const TruthTool& t) { return t.number == tool.number; });
    if (!listed) {
      comparison.Differ("tool " + std::to_string(tool.number) +
                        " is in the reader's reading, not in the file");
    }
  }
}

void CompareExtent(const std::vector<const Hole*>& holes, const Truth& truth,
                   Comparison& comparison) {
  if (holes.empty() || !truth.hasExtent) {
    if (holes.empty() != !truth.hasExtent) {
      comparison.Differ("the extent: one side has round holes, the other none");
    }
    return;
  }
  double read[4] = {holes[0]->x, holes[0]->y, holes[0]->x, holes[0]->y};
  for (const Hole* hole : holes) {
    read[0] = std::min(read[0], hole->x);
    read[1] = std::min(read[1], hole->y);
    read[2] = std::max(read[2], hole->x);
    read[3] = std::max(read[3], hole->y);
  }
  const char* names[] = {"min x", "min y", "max x", "max y"};
  for (int i = 0; i < 4; ++i) {
    comparison.Near(names[i], read[i], truth.extent[i], kPlaceTolerance);
  }
}

int Compare(const Truth& truth, const std::string& corpus) {
  ReadOptions options;
  if (!truth.report.empty()) {
    options.reportText = Contents(corpus + "/" + truth.report);
  }
  const std::string path = corpus + "/" + truth.file;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  Comparison comparison(truth.file);
  if (!file) {
    comparison.Differ("cannot be read");
    return comparison.Differences();
  }
  const Drill drill = ReadExcellon(file, options);
  std::fclose(file);
  const std::vector<const Hole*> holes = RoundHoles(drill);
  comparison.Count("round holes", holes.size(), truth.roundHoles);
  comparison.Count("slots", SlotCount(drill), truth.slots);
  CompareTools(drill, holes, truth, comparison);
  CompareExtent(holes, truth, comparison);
  return comparison.Differences();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: corpus_truth TABLE CORPUS_DIR\n");
    return 2;
  }
  std::ifstream table(argv[1]);
  std::string line;
  std::getline(table, line);  // the header
  int files = 0;
  int differing = 0;
  while (std::getline(table, line)) {
    if (line.empty()) {
      continue;
    }
    ++files;
    differing += Compare(ParseTruth(Fields(line)), argv[2]) > 0 ? 1 : 0;
  }
  std::printf("%d of %d drill files read as the table has them\n", files - differing, files);
  return differing > 0 || files == 0 ? 1 : 0;
}
