/*
 * Turns the text of a rack, one drill per line, into drills with a diameter in millimetres and a
 * tool number, and picks from such a rack the drill for a wanted size. A line passes from ReadRack
 * through Words and ReadDrill to AddWord, and each step below ReadRack hands back a reason where
 * it fails, which ReadRack puts behind the rack's name and the line number. The first failure ends
 * the reading and leaves no drills. FitDrill works on the finished rack and answers with indices
 * into it, so they hold only while its order stays.
 */
#include "cli/prepare/rack.h"

#include <charconv>
#include <cmath>
#include <set>

#include "translate/module_state.h"

namespace kaltrovin::prepare {
namespace {

// The millimetres per unit a units word names; none for another word.
std::optional<double> UnitsWord(std::string_view word) {
  if (word == "mm") {
    return 1.0;
  }
  if (word == "inch" || word == "in") {
    return 25.4;
  }
  if (word == "mil") {
    return 0.0254;
  }
  return std::nullopt;
}

// A number of a rack line, with the units it was given in.
struct RackNumber {
  double value = 0;  // as written
  double millimetresPer = 1;
  bool unitsGiven = false;
  // "6" is whole, while "6.0" and "6mm" are not; a units word that follows clears it, so "6 mm"
  // can only be a diameter.
  bool whole = false;  // digits alone, without units so far: it may be a tool number
};

// What the words of a line say: its numbers, and the tool number written "T12".
struct RackLine {
  std::vector<RackNumber> numbers;
  std::optional<int> tool;
};

bool AllDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == text.npos;
}

// Adds one word to the line; returns why it cannot be.
std::optional<std::string> AddWord(std::string_view word, RackLine& line) {
  // A units word standing alone belongs to the number before it, so this test comes before the
  // word is parsed as a number. A second one, as in "3mm mm", is refused.
  const std::string quoted = "'" + std::string(word) + "'";
  if (std::optional<double> per = UnitsWord(word)) {
    if (line.numbers.empty() || line.numbers.back().unitsGiven) {
      return quoted + " stands behind no diameter";
    }
    line.numbers.back() = {line.numbers.back().value, *per, true, false};
    return std::nullopt;
  }
  if (word.size() > 1 && (word[0] == 'T' || word[0] == 't') && AllDigits(word.substr(1))) {
    if (line.tool) {
      return "two tool numbers";
    }
    int number = 0;
    auto [end, error] = std::from_chars(word.data() + 1, word.data() + word.size(), number);
    // A number too large for int becomes -1, which the range check in ReadDrill then refuses with
    // its own message.
    line.tool = error == std::errc() ? number : -1;
    return std::nullopt;
  }
  double value = 0;
  auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  // What from_chars leaves unread must be nothing or a units word: "3.2mm" gives 3.2 and "mm".
  const std::string_view suffix(end, static_cast<std::size_t>(word.data() + word.size() - end));
  const std::optional<double> per = suffix.empty() ? 1.0 : UnitsWord(suffix);
  // from_chars also accepts "inf" and "nan", hence the test for a finite value.
  if (error != std::errc() || !std::isfinite(value) || !per) {
    return quoted + " is neither a diameter nor a tool number (T12)";
  }
  line.numbers.push_back({value, *per, !suffix.empty(), AllDigits(word)});
  return std::nullopt;
}

// The words are views into the line and hold only as long as its text. The carriage return counts
// as a blank, so lines ending in CR LF read the same.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  constexpr std::string_view kBlanks = " \t\r,;";
  for (std::size_t start = line.find_first_not_of(kBlanks); start != line.npos;
       start = line.find_first_not_of(kBlanks, start)) {
    const std::size_t end = std::min(line.find_first_of(kBlanks, start), line.size());
    words.push_back(line.substr(start, end - start));
    start = end;
  }
  return words;
}

// A drill from the words of a line, numbered 0 where the line gives no number; or why not. Of two
// numbers, the one of digits alone is the tool number, the second where both are.
std::optional<std::string> ReadDrill(const std::vector<std::string_view>& words, RackDrill& drill) {
  RackLine line;
  for (std::string_view word : words) {
    if (std::optional<std::string> why = AddWord(word, line)) {
      return why;
    }
  }
  std::vector<RackNumber>& numbers = line.numbers;
  if (numbers.empty()) {
    return "no diameter";
  }
  if (numbers.size() > 2 || (numbers.size() == 2 && line.tool)) {
    return "more numbers than a diameter and a tool number";
  }
  if (numbers.size() == 2) {
    // "3 12" and "3.2 12" both take 12 as the tool number; "12 3.2" takes the first, since 3.2 is
    // not digits alone.
    const std::size_t tool = numbers[1].whole ? 1 : 0;
    if (!numbers[tool].whole) {
      return "two diameters and no tool number";
    }
    const double value = numbers[tool].value;
    // The range is tested on the double, because converting one that int cannot hold is undefined.
    line.tool = value >= 1 && value <= kMaxToolNo ? static_cast<int>(value) : -1;
    numbers.erase(numbers.begin() + static_cast<std::ptrdiff_t>(tool));
  }
  const double diameter = numbers.front().value * numbers.front().millimetresPer;
  if (!(diameter > 0)) {
    return "the diameter is not above 0";
  }
  if (line.tool && (*line.tool < 1 || *line.tool > kMaxToolNo)) {
    return "the tool number is not 1 to " + std::to_string(kMaxToolNo);
  }
  drill.diameter = diameter;
  // 0 is free to mean "no number", since a given one is at least 1.
  drill.number = line.tool.value_or(0);
  return std::nullopt;
}

}  // namespace

RackReading ReadRack(std::string_view text, std::string_view rackName) {
  RackReading reading;
  std::set<int> numbers;
  std::size_t numbered = 0;
  std::size_t line = 0;
  auto fail = [&](const std::string& why) {
    reading.rack.clear();
    reading.error = std::string(rackName) + ":" + std::to_string(line) + ": " + why;
    return reading;
  };
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view content = text.substr(0, end);
    text = end == text.npos ? std::string_view() : text.substr(end + 1);
    ++line;
    // The rest of a line from '#' on is a remark; a comma in it does not bring up the hint below.
    content = content.substr(0, content.find('#'));
    const std::vector<std::string_view> words = Words(content);
    if (words.empty()) {
      continue;
    }
    RackDrill drill{0, 0, line};
    if (std::optional<std::string> why = ReadDrill(words, drill)) {
      // A comma separates words; in a diameter it is a decimal comma.
      const std::string hint = content.find(',') != content.npos
                                   ? " (a diameter takes a decimal point, not a comma)"
                                   : "";
      return fail(*why + hint + ": '" + std::string(content) + "'");
    }
    if (drill.number != 0) {
      ++numbered;
      if (!numbers.insert(drill.number).second) {
        return fail("tool number " + std::to_string(drill.number) + " given twice");
      }
    }
    // Both sides count the current drill, so a mix fails at the first line that differs: after two
    // numbered drills, one without a number compares 2 with 3.
    if (numbered != 0 && numbered != reading.rack.size() + 1) {
      return fail("the rack gives tool numbers to some drills, not to all");
    }
    reading.rack.push_back(drill);
  }
  if (reading.rack.empty()) {
    reading.error = std::string(rackName) + ": the rack holds no drill";
    return reading;
  }
  // Only a rack without numbers gets here with too many drills, as distinct numbers in range run
  // out first. The check precedes the numbering, which would otherwise pass kMaxToolNo.
  if (reading.rack.size() > static_cast<std::size_t>(kMaxToolNo)) {
    return fail("more than " + std::to_string(kMaxToolNo) + " drills");
  }
  if (numbered == 0) {
    for (std::size_t i = 0; i < reading.rack.size(); ++i) {
      reading.rack[i].number = static_cast<int>(i + 1);
    }
  }
  return reading;
}

// Takes the smallest drill within the tolerance, not the nearest: for size 1.0 with 0.05 under and
// 0.1 over, 0.97 wins against 1.0. Of the others it keeps the largest below and the smallest
// above. The rack needs no sorting; of equal diameters the first stays, as the comparisons are
// strict.
RackFit FitDrill(const Rack& rack, double size, const Tolerance& tolerance) {
  // kSameSizeMm widens both ends, so that a drill right at a limit is not lost to rounding, as
  // after a conversion from inches.
  const double least = size - tolerance.undersize - kSameSizeMm;
  const double most = size + tolerance.oversize + kSameSizeMm;
  RackFit fit;
  for (std::size_t i = 0; i < rack.size(); ++i) {
    const double diameter = rack[i].diameter;
    auto better = [&](const std::optional<std::size_t>& best, bool smaller) {
      return !best || (smaller ? diameter < rack[*best].diameter : diameter > rack[*best].diameter);
    };
    if (diameter < least) {
      if (better(fit.below, false)) {
        fit.below = i;
      }
    } else if (diameter > most) {
      if (better(fit.above, true)) {
        fit.above = i;
      }
    } else if (better(fit.drill, true)) {
      fit.drill = i;
    }
  }
  return fit;
}

}  // namespace kaltrovin::prepare
