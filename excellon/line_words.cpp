#include "excellon/line_words.h"

#include <algorithm>
#include <iterator>

namespace kaltrovin::excellon {
namespace {

// Header and setup lines, and operator messages (M47), that place no hole and change nothing
// the reader keeps.
constexpr std::string_view kSetupWords[] = {
    "M47",   "FMAT",   "VER", "DETECT", "ATC",     "R,H",  "/",   "OM48", "AFS",
    "BLKD",  "CCW",    "CP",  "DN",     "DTMDIST", "EXDA", "FSB", "HBCK", "NCSL",
    "OSTOP", "OTCLMP", "PCB", "PF",     "PPR",     "PVS",  "RC",  "RSB",  "SBK",
    "SG",    "TCST",   "UP",  "Z+#",    "ZA",      "ZC",   "ZS",  "ZZ"};

}  // namespace

LineWords ReadWords(std::string_view line) {
  LineWords words;
  const char* p = line.data();
  const char* end = p + line.size();
  while (p != end) {
    const char letter = *p >= 'a' && *p <= 'z' ? static_cast<char>(*p - 'a' + 'A') : *p;
    if (letter == ' ' || letter == '\t') {
      ++p;
      continue;
    }
    if (letter == ';' || letter == '\r') {
      break;  // a comment behind the words, or the carriage return that ends the line
    }
    Number number;
    // Some writers set a blank between a letter and its number: "X 12.7 Y 5.08".
    const char* value = p + 1;
    while (value != end && (*value == ' ' || *value == '\t')) {
      ++value;
    }
    const char* after = ScanNumber(value, end, number);
    if (letter < 'A' || letter > 'Z' || (!number.present && letter != 'X' && letter != 'Y')) {
      words.understood = false;
      return words;
    }
    p = after;
    switch (letter) {
      case 'X':
        words.x = number;
        break;
      case 'Y':
        words.y = number;
        break;
      case 'T':
        words.tool = CodeOf(number);
        break;
      case 'C':
        words.toolDiameter = true;
        words.diameter = number;
        break;
      case 'G':
        if (CodeOf(number) == kSlot) {
          words.slot = true;
          words.slotX = words.x;
          words.slotY = words.y;
          words.x = Number{};
          words.y = Number{};
        }
        if (!words.gCodes.Add(CodeOf(number))) {
          words.understood = false;
          return words;
        }
        break;
      case 'M':
        if (!words.mCodes.Add(CodeOf(number))) {
          words.understood = false;
          return words;
        }
        break;
      case 'R':
        words.repeats = CodeOf(number);
        break;
      case 'A':
        words.arc = true;
        words.arcWords.radius = number;
        break;
      case 'I':
        words.arc = true;
        words.arcWords.i = number;
        break;
      case 'J':
        words.arc = true;
        words.arcWords.j = number;
        break;
      case 'F':
      case 'S':
      case 'B':
      case 'H':
      case 'Z':
        if (words.tool < 0) {
          words.understood = false;
          return words;
        }
        break;
      default:
        words.understood = false;
        return words;
    }
  }
  return words;
}

// A line of step and repeat: the start or end of a pattern, a repeat of it at an offset (with
// M70, M80 or M90 behind, swapped or mirrored), or the end of them all.
bool IsPattern(const LineWords& words) {
  return HasCode(words.mCodes, kPatternStart) || HasCode(words.mCodes, kPatternStartToo) ||
         HasCode(words.mCodes, kPatternEnd) || HasCode(words.mCodes, kStepAndRepeatEnd) ||
         (HasCode(words.mCodes, kPatternAtOffset) && (words.x.present || words.y.present));
}

bool IsSetupLine(std::string_view line) {
  return std::any_of(std::begin(kSetupWords), std::end(kSetupWords), [&](std::string_view word) {
    return line.starts_with(word) &&
           (line.size() == word.size() || line[word.size()] == ',' || line[word.size()] == ' ');
  });
}

bool IsHeaderSetting(std::string_view line) {
  const std::size_t comma = line.find(',');
  return comma != std::string_view::npos && comma > 0 &&
         line.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ/") >= comma;
}

}  // namespace kaltrovin::excellon
