/*
 * Picks unit, zero suppression and digit format out of single lines and gathers them for the whole
 * file. ReadDeclarations takes a digit format from a comment line, and from other lines a unit
 * word with the comma-separated fields behind it. Its result holds views into the line's text, so
 * FileDeclarations::Add has to run while that text is alive; Add copies what it keeps. There the
 * first zero form and the first digit format win, while the current unit follows the latest
 * declaration.
 */
#include "cli/check/declarations.h"

#include <algorithm>

#include "cli/check/drill_line.h"
#include "cli/check/text_util.h"

namespace kaltrovin::check {
namespace {

struct UnitWord {
  std::string_view word;
  UnitSystem system;
};
constexpr UnitWord kUnitWords[] = {
    {"INCH", UnitSystem::Inch},
    {"METRIC", UnitSystem::Metric},
    {"M72", UnitSystem::Inch},
    {"M71", UnitSystem::Metric},
};

// A header template such as "000.000": zeros for the integer digits, a point, zeros for the
// decimals.
std::optional<DigitFormat> TemplateFormat(std::string_view field) {
  // The position of the point is the count of integer digits: "000.000" has it at 3 of 7
  // characters, so 3 integers and 7 - 3 - 1 = 3 decimals. An empty field has no point and gives
  // nothing.
  std::size_t point = field.find('.');
  if (point == std::string_view::npos || field.find_first_not_of("0.") != std::string_view::npos ||
      field.find('.', point + 1) != std::string_view::npos) {
    return std::nullopt;
  }
  return DigitFormat{static_cast<int>(point), static_cast<int>(field.size() - point - 1)};
}

// "2:4" at the start of text: integer digits, a colon, decimals.
constexpr std::size_t kColonFormatLength = 3;
std::optional<DigitFormat> ColonFormat(std::string_view text) {
  if (text.size() < kColonFormatLength || !IsDigit(text[0]) || text[1] != ':' ||
      !IsDigit(text[2])) {
    return std::nullopt;
  }
  return DigitFormat{text[0] - '0', text[2] - '0'};
}

// The fields behind the unit word: "LZ", "TZ" and a template, separated by commas.
void ReadUnitFields(std::string_view line, std::size_t from, LineDeclarations& declared) {
  // Fields count only if a comma stands right behind the unit word; "METRIC TZ" declares the unit
  // alone.
  while (from < line.size() && line[from] == ',') {
    std::size_t begin = from + 1;
    std::size_t end = line.find(',', begin);
    end = end == std::string_view::npos ? line.size() : end;
    std::string_view field = line.substr(begin, end - begin);
    // For a field of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, which
    // leaves an empty field that matches nothing below.
    field = field.substr(0, field.find_last_not_of(" \t") + 1);
    if (field == "LZ" || field == "TZ") {
      // LZ and TZ name the zeros that are kept, so each maps to the suppression of the opposite
      // ones.
      declared.zeros = field == "LZ" ? ZeroForm::TrailingSuppressed : ZeroForm::LeadingSuppressed;
      declared.zerosAt = begin;
      declared.zerosWord = field;
    } else if (std::optional<DigitFormat> format = TemplateFormat(field)) {
      declared.digits = format;
      declared.digitsAt = begin;
      declared.digitsWord = field;
    }
    // end is at the next comma or at the line's end, so the loop goes on or stops there. In
    // "METRIC,LZ,000.000" from moves from 6 to 9 to 17.
    from = end;
  }
}

// "FILE_FORMAT=2:4" and "FORMAT={2:4/ ...}" in a comment.
void ReadCommentFormat(std::string_view line, LineDeclarations& declared) {
  // A key without a digit, a colon and a digit behind it does not end the search:
  // "FILE_FORMAT={2:4" fails for the first key and is read by the second.
  for (std::string_view key : {"FILE_FORMAT=", "FORMAT={"}) {
    std::size_t at = line.find(key);
    if (at == std::string_view::npos) {
      continue;
    }
    if (std::optional<DigitFormat> format = ColonFormat(line.substr(at + key.size()))) {
      declared.digits = format;
      declared.digitsAt = at;
      declared.digitsWord = line.substr(at, key.size() + kColonFormatLength);
      return;
    }
  }
}

}  // namespace

double MillimetresPer(UnitSystem system) {
  return system == UnitSystem::Inch ? 25.4 : 1.0;
}

std::string_view UnitName(UnitSystem system) {
  return system == UnitSystem::Inch ? "inch" : "mm";
}

LineDeclarations ReadDeclarations(std::string_view line) {
  LineDeclarations declared;
  if (IsComment(line)) {
    ReadCommentFormat(line, declared);
    return declared;
  }
  for (const UnitWord& unit : kUnitWords) {
    if (StartsWithWord(line, unit.word)) {
      declared.unit = unit.system;
      declared.unitAt = FirstNonBlank(line);
      declared.unitWord = line.substr(declared.unitAt, unit.word.size());
      ReadUnitFields(line, declared.unitAt + unit.word.size(), declared);
      break;
    }
  }
  return declared;
}

void FileDeclarations::Add(const SourceLine& line, const LineDeclarations& declared) {
  if (declared.unit) {
    current_ = declared.unit;
    // units_ holds one entry per system, not per word: M72 after INCH adds none, though it still
    // sets current_.
    bool known = std::any_of(units_.begin(), units_.end(), [&](const Declared<UnitSystem>& u) {
      return u.value == *declared.unit;
    });
    if (!known) {
      units_.push_back(
          {*declared.unit, MarkOf(line, declared.unitAt), std::string(declared.unitWord)});
    }
  }
  if (declared.zeros && !zeros_) {
    zeros_ = {*declared.zeros, MarkOf(line, declared.zerosAt), std::string(declared.zerosWord)};
  }
  if (declared.digits && !digits_) {
    digits_ = {*declared.digits, MarkOf(line, declared.digitsAt), std::string(declared.digitsWord)};
  }
}

std::optional<UnitSystem> FileDeclarations::Current() const {
  return current_;
}

std::optional<UnitSystem> FileDeclarations::First() const {
  return units_.empty() ? std::nullopt : std::optional(units_.front().value);
}

bool HeaderTracker::InHeader(std::string_view line) {
  if (StartsWithWord(line, "M48")) {
    inHeader_ = true;
    return false;
  }
  if (inHeader_ &&
      (line.substr(FirstNonBlank(line)).starts_with('%') || StartsWithWord(line, "M95"))) {
    inHeader_ = false;
    return false;
  }
  return inHeader_;
}

}  // namespace kaltrovin::check
