#include "cli/check/line_findings.h"

#include <algorithm>
#include <string>

#include "cli/check/drill_line.h"
#include "cli/check/kinds.h"
#include "cli/check/text_util.h"
#include "text/scan.h"
#include "translate/line_reader.h"

namespace kaltrovin::check {
namespace {

constexpr std::size_t npos = std::string_view::npos;

// Whether a number follows the letter at position at, as the free-form reading sees it.
bool NumberBehind(std::string_view text, std::size_t at) {
  double ignored = 0;
  return ScanDecimal(text.data() + at + 1, text.data() + text.size(), ignored) != nullptr;
}

bool IsTimeStamp(std::string_view text, std::size_t t, std::size_t numberEnd) {
  return t > 0 && IsDigit(text[t - 1]) && numberEnd < text.size() && text[numberEnd] == ':';
}

// A time stamp names its tool, as there is rarely more than one; comments with tool numbers
// come in blocks and fold into one finding.
void CheckToolChange(const LineView& view, FindingList& findings) {
  std::string_view text = view.line.text;
  std::size_t t = view.letters.tool;
  std::size_t numberEnd = ToolNumberEnd(text, t);
  std::string message =
      view.timeStamp
          ? "the translation reads the " + Quoted(text.substr(t, numberEnd - t)) +
                " of this time stamp as a change to tool " + std::to_string(*view.letters.toolNo)
          : "the translation reads the \"T\" in this comment and the number behind it "
            "as a change of tool";
  findings.Add(FindingAt(kinds::kToolChange, view.line, t, std::move(message)));
}

void CheckCoordinateLetter(const LineView& view, std::size_t at, FindingList& findings) {
  if (at == npos) {
    return;
  }
  std::string letter(1, view.line.text[at]);
  if (view.comment) {
    findings.Add(FindingAt(kinds::kStrayCoordinate, view.line, at,
                           "the translation reads this " + Quoted(letter) +
                               " in a comment as a coordinate and writes a coordinate line"));
  } else if (!NumberBehind(view.line.text, at)) {
    findings.Add(FindingAt(kinds::kStrayCoordinate, view.line, at,
                           "no number follows this " + Quoted(letter) + ": the translation sets " +
                               letter + " to 0 and writes a coordinate line"));
  }
}

// A repeat code opens its line: "R" and the count.
std::size_t FindRepeat(std::string_view text) {
  std::size_t start = FirstNonBlank(text);
  bool repeat = start + 1 < text.size() && text[start] == 'R' && IsDigit(text[start + 1]);
  return repeat ? start : npos;
}

std::size_t FindRouting(std::string_view text) {
  return std::min(FindCode(text, 'G', 0, 3), FindCode(text, 'M', 15, 16));
}

std::size_t FindIncremental(std::string_view text) {
  std::size_t g91 = FindCode(text, 'G', 91, 91);
  if (g91 != npos) {
    return g91;
  }
  std::size_t start = FirstNonBlank(text);
  bool ici = StartsWithWord(text, "ICI") && !text.substr(start + 3).starts_with(",OFF");
  return ici ? start : npos;
}

}  // namespace

LineView ViewOf(const SourceLine& line) {
  LineView view{line, FindLineLetters(line.text), IsComment(line.text), false, false, false};
  const LineLetters& letters = view.letters;
  view.timeStamp = letters.toolNo &&
                   IsTimeStamp(line.text, letters.tool, ToolNumberEnd(line.text, letters.tool));
  view.toolSelection = letters.toolNo && !view.comment && !view.timeStamp;
  bool coordinates =
      CoordinateWordAt(line.text, letters.x) || CoordinateWordAt(line.text, letters.y);
  view.hole = !view.comment && coordinates && FindCode(line.text, 'G', 93, 93) == npos;
  return view;
}

void CheckLetters(const LineView& view, FindingList& findings) {
  if (view.letters.tool != npos && !view.letters.toolNo) {
    findings.Add(FindingAt(kinds::kRepeatedToolLine, view.line, view.letters.tool,
                           "a \"T\" with no number behind it repeats the current tool line"));
  } else if (view.letters.toolNo && !view.toolSelection) {
    CheckToolChange(view, findings);
  }
  CheckCoordinateLetter(view, view.letters.x, findings);
  CheckCoordinateLetter(view, view.letters.y, findings);
}

void CheckConstructs(const LineView& view, FindingList& findings) {
  if (view.comment) {
    return;
  }
  std::string_view text = view.line.text;
  auto add = [&](Kind kind, std::size_t at, std::string message) {
    if (at != npos) {
      findings.Add(FindingAt(kind, view.line, at, std::move(message)));
    }
  };
  add(kinds::kSlot, FindCode(text, 'G', 85, 85),
      "G85 cuts a slot between two points; the translation drills one hole instead");
  add(kinds::kRepeatCode, FindRepeat(text),
      "a repeat code drills the hole again at steps; the translation drills one hole and takes "
      "the step for a position");
  add(kinds::kRouting, FindRouting(text),
      "the file routes the tool along a path here, but the translation drills holes at its "
      "points");
  add(kinds::kIncremental, FindIncremental(text),
      "incremental coordinates: each is a step from the last, but the translation reads it as a "
      "position");
  bool writesCoordinates = view.letters.x != npos || view.letters.y != npos;
  add(kinds::kZeroSet, FindCode(text, 'G', 93, 93),
      writesCoordinates ? "G93 sets the zero point, which the translation ignores; it writes this "
                          "line as a coordinate line, that is a hole"
                        : "G93 sets the zero point, which the translation ignores");
  if (std::size_t at = text.find_first_of("txy"); at != npos) {
    add(kinds::kLowerCase, at,
        "the translation reads upper-case letters only: this " + Quoted(text.substr(at, 1)) +
            " is not read");
  }
  add(kinds::kXyLine, text.find("XY"),
      "the line holds \"XY\", so the translation takes no coordinates from it");
}

void CheckText(const LineView& view, FindingList& findings) {
  const SourceLine& line = view.line;
  if (line.length > kMaxLineLength) {
    findings.Add(FindingAt(kinds::kLongLine, line, kMaxLineLength,
                           "the line has " + std::to_string(line.length) +
                               " characters; the translation reads only the first 199"));
  }
  std::size_t cr = line.text.find('\r');
  if (cr != npos && line.text.find_first_of("TXY", cr) != npos) {
    findings.Add(FindingAt(kinds::kCarriageReturn, line, cr,
                           "a carriage return without a line feed does not end the line: the "
                           "translation reads what follows it as part of this line"));
  }
  if (!view.comment) {
    return;
  }
  for (std::size_t at = 0; at < line.text.size();) {
    std::size_t length = Utf8SequenceLength(line.text, at);
    if (length == 0) {
      findings.Add(FindingAt(kinds::kCommentEncoding, line, at, "this comment is not valid UTF-8"));
      return;
    }
    at += length;
  }
}

void CheckLineEnd(const SourceLine& line, FindingList& findings) {
  if (!line.ended) {
    findings.Add(FindingAt(kinds::kMissingLineBreak, line, line.text.size(),
                           "the last line ends without a line break; the conversion reads it all "
                           "the same, but some programs drop such a line"));
  }
}

void HeaderToolLines::Add(const SourceLine& line, std::size_t at) {
  if (!first_) {
    first_ = MarkOf(line, at);
  }
  lastLine_ = line.number;
  ++count_;
}

void HeaderToolLines::Finish(FindingList& findings) const {
  if (!first_) {
    return;
  }
  std::string message = count_ == 1 ? "this tool definition in the header writes a tool line"
                                    : "each of the " + std::to_string(count_) +
                                          " tool definitions in the header (lines " +
                                          std::to_string(first_->line) + " to " +
                                          std::to_string(lastLine_) + ") writes a tool line";
  findings.Add(FindingAt(kinds::kHeaderToolLines, *first_, std::move(message)));
}

}  // namespace kaltrovin::check
