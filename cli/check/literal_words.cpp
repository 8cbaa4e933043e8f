/*
 * Recognizes the few Excellon words that the diagnosis asks about, by scanning a line's text
 * directly. The functions keep no state and report a missing word by npos, false or a fallback
 * position. HeaderTracker alone remembers something between lines, namely whether the header is
 * open.
 */
#include "cli/check/literal_words.h"

#include <cstdint>

#include "cli/check/text_util.h"
#include "text/scan.h"

namespace kaltrovin::check {
namespace {

std::size_t DigitsEnd(std::string_view text, std::size_t at) {
  while (at < text.size() && IsDigit(text[at])) {
    ++at;
  }
  return at;
}

}  // namespace

std::size_t FirstNonBlank(std::string_view line) {
  std::size_t at = line.find_first_not_of(" \t");
  return at == std::string_view::npos ? line.size() : at;
}

bool IsComment(std::string_view line) {
  std::size_t at = FirstNonBlank(line);
  return at < line.size() && line[at] == ';';
}

bool StartsWithWord(std::string_view line, std::string_view word) {
  std::string_view rest = line.substr(FirstNonBlank(line));
  if (!rest.starts_with(word)) {
    return false;
  }
  return rest.size() == word.size() || !(IsDigit(rest[word.size()]) || IsLetter(rest[word.size()]));
}

bool CoordinateAt(std::string_view line, std::size_t at) {
  if (at >= line.size()) {
    return false;
  }
  std::size_t p = at + 1;
  std::size_t signEnd = p < line.size() && (line[p] == '+' || line[p] == '-') ? p + 1 : p;
  std::size_t end = DigitsEnd(line, signEnd);
  if (end != signEnd) {
    return true;
  }
  // Without digits before the point, at least one must follow it: "X-.5" is a coordinate, while
  // "X.", "X-" and "X 5" are not.
  return end < line.size() && line[end] == '.' && DigitsEnd(line, end + 1) != end + 1;
}

std::size_t FindCode(std::string_view line, char letter, int first, int last) {
  for (std::size_t at = line.find(letter); at != std::string_view::npos;
       at = line.find(letter, at + 1)) {
    std::size_t end = DigitsEnd(line, at + 1);
    // A code has one to three digits, so "G085" matches 85 but "G0085" is passed over. The limit
    // also keeps number from overflowing.
    if (end == at + 1 || end - at > 4) {
      continue;
    }
    int number = 0;
    for (std::size_t i = at + 1; i < end; ++i) {
      number = number * 10 + (line[i] - '0');
    }
    if (number >= first && number <= last) {
      return at;
    }
  }
  return std::string_view::npos;
}

std::size_t ToolNumberEnd(std::string_view line, std::size_t at) {
  std::int32_t ignored = 0;
  const char* end = ScanInt32(line.data() + at + 1, line.data() + line.size(), ignored);
  return end ? static_cast<std::size_t>(end - line.data()) : at + 1;
}

// Show it every line once, in file order, because each call may open or close the header. The
// state changes on "M48", "%" and "M95", yet those lines themselves return false.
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
