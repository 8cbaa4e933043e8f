// Rewrites the holes the reader finds in each drill file in the shapes other EDA tools write,
// stating only the units (or nothing), and reads them back: what the inference of zeros and
// digit format gets right on boards it has not seen in these shapes. Prints each variant that
// comes back wrong and a count.
//   excellon_variants DRILLFILE...
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "excellon/excellon.h"

namespace {

using namespace kaltrovin::excellon;

constexpr double kTolerance = 0.001;  // mm

struct Variant {
  const char* name;
  Units units;
  Zeros zeros;
  DigitFormat format;
  const char* unitsLine;  // empty: the file states no units
  int toolDecimals;       // -1: the file defines no tools
  // Without a header (no M48, units nor format), as Allegro and OrCAD write: tools defined where
  // they are first selected, and with leading zeros kept every digit of the format written.
  bool headerless = false;
};

constexpr Variant kVariants[] = {
    {"eagle-2.4", Units::Inch, Zeros::Trailing, {2, 4}, "M72", 4},
    {"eagle-2.5", Units::Inch, Zeros::Trailing, {2, 5}, "M72", 5},
    {"inch-tz-2.5", Units::Inch, Zeros::Trailing, {2, 5}, "INCH", 3},
    {"inch-tz-3.3", Units::Inch, Zeros::Trailing, {3, 3}, "INCH", 3},
    {"inch-tz-2.6", Units::Inch, Zeros::Trailing, {2, 6}, "M72", 3},
    {"inch-lz-2.4", Units::Inch, Zeros::Leading, {2, 4}, "INCH", 3},
    {"inch-lz-2.5", Units::Inch, Zeros::Leading, {2, 5}, "INCH", 3},
    {"inch-lz-3.5", Units::Inch, Zeros::Leading, {3, 5}, "INCH", 3},
    {"mm-tz-3.3", Units::Millimetre, Zeros::Trailing, {3, 3}, "M71", 3},
    {"mm-tz-3.2", Units::Millimetre, Zeros::Trailing, {3, 2}, "METRIC", 2},
    {"mm-tz-3.4", Units::Millimetre, Zeros::Trailing, {3, 4}, "METRIC", 2},
    {"mm-lz-3.3", Units::Millimetre, Zeros::Leading, {3, 3}, "METRIC", 2},
    {"mm-lz-4.4", Units::Millimetre, Zeros::Leading, {4, 4}, "METRIC", 2},
    {"no-units-inch-tz-2.4", Units::Inch, Zeros::Trailing, {2, 4}, "", 4},
    {"no-units-mm-lz-3.3", Units::Millimetre, Zeros::Leading, {3, 3}, "", 2},
    {"no-tools-eagle-2.5", Units::Inch, Zeros::Trailing, {2, 5}, "M72", -1},
    {"no-tools-mm-tz-3.3", Units::Millimetre, Zeros::Trailing, {3, 3}, "M71", -1},
    {"headerless-inch-2.4", Units::Inch, Zeros::Leading, {2, 4}, "", -1, true},
    {"headerless-inch-2.3", Units::Inch, Zeros::Leading, {2, 3}, "", -1, true},
    {"headerless-inch-3.5", Units::Inch, Zeros::Leading, {3, 5}, "", -1, true},
    {"headerless-mm-3.3", Units::Millimetre, Zeros::Leading, {3, 3}, "", -1, true},
    {"headerless-mm-4.4", Units::Millimetre, Zeros::Leading, {4, 4}, "", -1, true},
    {"headerless-tools-inch-2.4", Units::Inch, Zeros::Leading, {2, 4}, "", 4, true},
    {"headerless-tools-mm-3.3", Units::Millimetre, Zeros::Leading, {3, 3}, "", 3, true},
    {"headerless-inch-tz-2.4", Units::Inch, Zeros::Trailing, {2, 4}, "", -1, true},
    {"headerless-mm-tz-3.3", Units::Millimetre, Zeros::Trailing, {3, 3}, "", -1, true},
};

std::string Contents(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A coordinate in the variant's units, as its integer of units of the last decimal.
long long Units(double millimetres, const Variant& variant) {
  return std::llround(millimetres / MillimetresPer(variant.units) *
                      std::pow(10, variant.format.decimals));
}

// The digits of a coordinate as the variant writes them: with its leading zeros and without
// trailing ones, or the other way round.
std::string Digits(long long value, const Variant& variant) {
  std::string digits = std::to_string(std::llabs(value));
  if (variant.zeros == Zeros::Leading) {
    const std::size_t width = variant.format.integers + variant.format.decimals;
    digits.insert(0, width > digits.size() ? width - digits.size() : 0, '0');
    while (!variant.headerless && digits.size() > 1 && digits.back() == '0') {
      digits.pop_back();
    }
  }
  return (value < 0 ? "-" : "") + digits;
}

// A tool's line: its number, and its diameter where the variant defines tools.
std::string ToolLine(const Drill& drill, int number, const Variant& variant) {
  std::string line = "T" + std::to_string(number);
  for (const Tool& tool : drill.tools) {
    if (tool.number == number && variant.toolDecimals >= 0) {
      char diameter[64];
      std::snprintf(diameter, sizeof diameter, "C%.*f", variant.toolDecimals,
                    tool.diameter / MillimetresPer(variant.units));
      line += diameter;
    }
  }
  return line + "\n";
}

std::string Rewritten(const Drill& drill, const Variant& variant) {
  std::string text = variant.headerless ? ";LEADER: 12\n;HEADER:\n" : "M48\n";
  if (*variant.unitsLine) {
    text += std::string(variant.unitsLine) + "\n";
  }
  if (!variant.headerless) {
    for (const Tool& tool : drill.tools) {
      text += variant.toolDecimals >= 0 ? ToolLine(drill, tool.number, variant) : "";
    }
  }
  text += "%\n";
  int tool = -1;
  for (const Hole& hole : drill.holes) {
    if (hole.tool != tool) {
      tool = hole.tool;
      text +=
          variant.headerless ? ToolLine(drill, tool, variant) : "T" + std::to_string(tool) + "\n";
    }
    text += "X" + Digits(Units(hole.x, variant), variant) + "Y" +
            Digits(Units(hole.y, variant), variant) + "\n";
  }
  return text + "M30\n";
}

// Whether the variant reads back as the holes it was written from, to its last decimal.
bool ReadsBack(const Drill& drill, const Variant& variant, Drill& back) {
  back = ReadExcellon(std::string_view(Rewritten(drill, variant)));
  if (back.holes.size() != drill.holes.size()) {
    return false;
  }
  const double step = MillimetresPer(variant.units) / std::pow(10, variant.format.decimals);
  for (std::size_t i = 0; i < drill.holes.size(); ++i) {
    const double x = static_cast<double>(Units(drill.holes[i].x, variant)) * step;
    const double y = static_cast<double>(Units(drill.holes[i].y, variant)) * step;
    if (std::abs(back.holes[i].x - x) > kTolerance || std::abs(back.holes[i].y - y) > kTolerance) {
      return false;
    }
  }
  return true;
}

// The file's round holes alone: the hits that drill its slots are no holes an EDA tool writes.
Drill RoundHoles(Drill drill) {
  std::erase_if(drill.holes, [](const Hole& hole) { return hole.slot != kNoSlot; });
  drill.slots.clear();
  return drill;
}

}  // namespace

int main(int argc, char** argv) {
  int variants = 0;
  int wrong = 0;
  int undecided = 0;
  for (int i = 1; i < argc; ++i) {
    const Drill drill = RoundHoles(ReadExcellon(std::string_view(Contents(argv[i]))));
    if (drill.holes.size() < 2) {
      continue;
    }
    for (const Variant& variant : kVariants) {
      ++variants;
      Drill back;
      if (ReadsBack(drill, variant, back)) {
        continue;
      }
      const Reading& reading = back.reading;
      // An undecided reading stops prepare: no program, rather than a wrong one.
      (reading.undecided ? undecided : wrong) += 1;
      std::printf("%s: %s as %s, read as %s %s %d.%d: %s\n",
                  reading.undecided ? "undecided" : "wrong", argv[i], variant.name,
                  std::string(UnitName(reading.units.value)).c_str(),
                  reading.zeros.value == Zeros::Leading ? "LZ" : "TZ",
                  reading.format.value.integers, reading.format.value.decimals,
                  (reading.fromHoles ? reading.evidence : reading.format.evidence).c_str());
    }
  }
  std::printf("%d of %d variants read back right, %d undecided (prepare stops), %d wrong\n",
              variants - wrong - undecided, variants, undecided, wrong);
  return 0;
}
