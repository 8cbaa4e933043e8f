#include "cli/prepare/rack.h"

#include <charconv>
#include <cmath>
#include <set>

#include "translate/module_state.h"

namespace kaltrovin::prepare {
namespace {

// A diameter and its units, or a tool number: one word of a rack line.
struct RackWord {
  std::optional<double> diameter;  // millimetres
  std::optional<int> number;
  bool unitsOnly = false;  // "mm", "inch": the units of the diameter before it
  double millimetresPer = 1;
};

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

std::optional<RackWord> ReadWord(std::string_view word) {
  RackWord read;
  if (std::optional<double> per = UnitsWord(word)) {
    read.unitsOnly = true;
    read.millimetresPer = *per;
    return read;
  }
  if (word.size() > 1 && (word[0] == 'T' || word[0] == 't')) {
    int number = 0;
    auto [end, error] = std::from_chars(word.data() + 1, word.data() + word.size(), number);
    if (error != std::errc() || end != word.data() + word.size()) {
      return std::nullopt;
    }
    read.number = number;
    return read;
  }
  double value = 0;
  auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (error != std::errc() || !std::isfinite(value)) {
    return std::nullopt;
  }
  const std::optional<double> per =
      end == word.data() + word.size()
          ? 1.0
          : UnitsWord(std::string_view(end, word.data() + word.size()));
  if (!per) {
    return std::nullopt;
  }
  read.diameter = value * *per;
  return read;
}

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

// A drill from the words of a line, numbered 0 where the line gives no number; or why not.
std::optional<std::string> ReadDrill(const std::vector<std::string_view>& words, RackDrill& drill) {
  std::optional<double> diameter;
  std::optional<int> number;
  bool unitsGiven = false;
  for (std::string_view text : words) {
    std::optional<RackWord> word = ReadWord(text);
    if (!word) {
      return "'" + std::string(text) + "' is neither a diameter nor a tool number (T12)";
    }
    if (word->unitsOnly) {
      if (!diameter || unitsGiven) {
        return "'" + std::string(text) + "' stands behind no diameter";
      }
      *diameter *= word->millimetresPer;
      unitsGiven = true;
    } else if (word->number) {
      if (number) {
        return "two tool numbers";
      }
      number = word->number;
    } else {
      if (diameter) {
        return "two diameters (a diameter takes a decimal point, not a comma)";
      }
      diameter = word->diameter;
    }
  }
  if (!diameter) {
    return "no diameter";
  }
  if (!(*diameter > 0)) {
    return "the diameter is not above 0";
  }
  if (number && (*number < 1 || *number > kMaxToolNo)) {
    return "the tool number is not 1 to " + std::to_string(kMaxToolNo);
  }
  drill.diameter = *diameter;
  drill.number = number.value_or(0);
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
    content = content.substr(0, content.find('#'));
    const std::vector<std::string_view> words = Words(content);
    if (words.empty()) {
      continue;
    }
    RackDrill drill{0, 0, line};
    if (std::optional<std::string> why = ReadDrill(words, drill)) {
      return fail(*why + ": '" + std::string(content) + "'");
    }
    if (drill.number != 0) {
      ++numbered;
      if (!numbers.insert(drill.number).second) {
        return fail("tool number " + std::to_string(drill.number) + " given twice");
      }
    }
    if (numbered != 0 && numbered != reading.rack.size() + 1) {
      return fail("the rack gives tool numbers to some drills, not to all");
    }
    reading.rack.push_back(drill);
  }
  if (reading.rack.empty()) {
    reading.error = std::string(rackName) + ": the rack holds no drill";
    return reading;
  }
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

RackFit FitDrill(const Rack& rack, double size, const Tolerance& tolerance) {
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
