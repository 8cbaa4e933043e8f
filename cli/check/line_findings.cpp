/*
 * Compares what the conversion reads in a drill file line with what the line means, and adds a
 * finding where the two part. ViewOf classifies a line once, and the checks for letters, tool
 * changes, constructs, slots and text work from that view without changing it. The early-end check
 * takes the whole content instead, because it has to find where reading stops. Header tool
 * definitions are gathered over many lines and told once at the end. Messages are worded alike
 * where possible, since equal messages of a kind fold into one finding.
 */
#include "cli/check/line_findings.h"

#include <algorithm>
#include <string>

#include "cli/check/literal_words.h"
#include "cli/check/rules.h"
#include "cli/check/text_util.h"
#include "cli/common/early_end.h"
#include "cli/common/memory_stream.h"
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

// In "2024-01-15T10:30" the "T" follows the digit 5 and its number 10 ends at a colon, so this is
// a time. A line such as "T10C0.8" fails both tests.
bool IsTimeStamp(std::string_view text, std::size_t t, std::size_t numberEnd) {
  return t > 0 && IsDigit(text[t - 1]) && numberEnd < text.size() && text[numberEnd] == ':';
}

void CheckCoordinateLetter(const LineView& view, std::size_t at, FindingList& findings) {
  if (at == npos) {
    return;
  }
  std::string letter(1, view.line.text[at]);
  // The comment case comes first: a letter in a comment is told as such whether or not a number
  // follows it.
  if (view.comment) {
    findings.Add(FindingAt(KindOf("stray-coordinate"), view.line, at,
                           "the conversion reads this " + Quoted(letter) +
                               " in a comment as a coordinate and drills a hole there"));
  } else if (!NumberBehind(view.line.text, at)) {
    findings.Add(FindingAt(KindOf("stray-coordinate"), view.line, at,
                           "no number follows this " + Quoted(letter) + ": the machine takes " +
                               letter + " 0 and drills a hole there"));
  }
}

// A repeat code opens its line: "R" and the count.
std::size_t FindRepeat(std::string_view text) {
  std::size_t start = FirstNonBlank(text);
  bool repeat = start + 1 < text.size() && text[start] == 'R' && IsDigit(text[start + 1]);
  return repeat ? start : npos;
}

std::size_t FindRouting(std::string_view text) {
  // npos is the largest size_t, so min gives the earlier of the two codes, or npos only where
  // neither is found.
  return std::min(FindCode(text, 'G', 0, 3), FindCode(text, 'M', 15, 16));
}

std::size_t FindIncremental(std::string_view text) {
  std::size_t g91 = FindCode(text, 'G', 91, 91);
  if (g91 != npos) {
    return g91;
  }
  std::size_t start = FirstNonBlank(text);
  // StartsWithWord has to hold before substr runs: it proves that three characters stand at start,
  // so start + 3 is within the text. "ICI" and "ICI,ON" count as incremental, "ICI,OFF" does not.
  bool ici = StartsWithWord(text, "ICI") && !text.substr(start + 3).starts_with(",OFF");
  return ici ? start : npos;
}

}  // namespace

// The view refers to line and does not copy it, so it must not outlive it.
LineView ViewOf(const SourceLine& line) {
  LineView view{line, FindLineLetters(line.text), IsComment(line.text), false, false, false};
  const LineLetters& letters = view.letters;
  // toolNo is tested first, so that the position of the "T" is used only where a number was read
  // behind it.
  view.timeStamp = letters.toolNo &&
                   IsTimeStamp(line.text, letters.tool, ToolNumberEnd(line.text, letters.tool));
  view.toolSelection = letters.toolNo && !view.comment && !view.timeStamp;
  bool coordinates = CoordinateAt(line.text, letters.x) || CoordinateAt(line.text, letters.y);
  // A bare "X" with no number is no meant hole, though the conversion drills one; nor is a G93
  // line, whose coordinates set the zero point.
  view.hole = !view.comment && coordinates && FindCode(line.text, 'G', 93, 93) == npos;
  return view;
}

void CheckLetters(const LineView& view, FindingList& findings) {
  if (view.letters.tool != npos && !view.letters.toolNo) {
    findings.Add(FindingAt(KindOf("repeated-tool-line"), view.line, view.letters.tool,
                           "a \"T\" with no number behind it repeats the current tool change"));
  }
  CheckCoordinateLetter(view, view.letters.x, findings);
  CheckCoordinateLetter(view, view.letters.y, findings);
}

// A time stamp names its tool, as there is rarely more than one; comments with tool numbers
// come in blocks and fold into one finding.
void CheckToolChange(const LineView& view, FindingList& findings) {
  // Past this test the "T" has a number and lies in a comment or a time stamp. A time stamp inside
  // a comment gets the time stamp's wording.
  if (!view.letters.toolNo || view.toolSelection) {
    return;
  }
  std::string_view text = view.line.text;
  std::size_t t = view.letters.tool;
  std::size_t numberEnd = ToolNumberEnd(text, t);
  std::string message =
      view.timeStamp ? "the conversion reads the " + Quoted(text.substr(t, numberEnd - t)) +
                           " of this time stamp as a tool change to tool " +
                           std::to_string(*view.letters.toolNo)
                     : "the conversion reads the \"T\" in this comment and the number behind it "
                       "as a tool change";
  findings.Add(FindingAt(KindOf("tool-change"), view.line, t, std::move(message)));
}

void CheckConstructs(const LineView& view, FindingList& findings) {
  if (view.comment) {
    return;
  }
  std::string_view text = view.line.text;
  // The message becomes a string only where the construct is found: most lines hold none.
  auto add = [&](Kind kind, std::size_t at, std::string_view message) {
    if (at != npos) {
      findings.Add(FindingAt(kind, view.line, at, std::string(message)));
    }
  };
  // One text for every repeat code, so that they fold; the holes left out are counted where the
  // meaning is told.
  add(KindOf("repeat-code"), FindRepeat(text),
      "the holes of this repeat code are not drilled: the machine drills one hole instead, at the "
      "step taken for a position");
  add(KindOf("routing"), FindRouting(text),
      "the file routes the tool along a path here, but the machine drills a hole at each "
      "of its points");
  add(KindOf("incremental"), FindIncremental(text),
      "incremental coordinates: each is a step from the last, but the machine drills it as a "
      "position");
  // Only a G93 line with an "X" or "Y" makes the machine drill, so the two cases have separate
  // texts and fold separately.
  bool writesCoordinates = view.letters.x != npos || view.letters.y != npos;
  add(KindOf("zero-set"), FindCode(text, 'G', 93, 93),
      writesCoordinates ? "G93 sets the zero point, which the conversion ignores: the machine "
                          "drills a hole at it"
                        : "G93 sets the zero point, which the conversion ignores");
  // Only the first lower-case letter of a line is told. The message names it, so a file draws at
  // most three distinct findings here, one each for t, x and y.
  if (std::size_t at = text.find_first_of("txy"); at != npos) {
    add(KindOf("lower-case"), at,
        "the conversion reads upper-case letters only: this " + Quoted(text.substr(at, 1)) +
            " is not read");
  }
  add(KindOf("xy-line"), text.find("XY"),
      "the line holds \"XY\", so the conversion takes no coordinates from it");
}

void CheckSlot(const LineView& view, bool noLength, FindingList& findings) {
  const std::size_t at = FindCode(view.line.text, 'G', 85, 85);
  // A slot of no length is one hole, which is what the machine drills.
  if (view.comment || at == npos || noLength) {
    return;
  }
  findings.Add(
      FindingAt(KindOf("slot"), view.line, at,
                "G85 cuts a slot between two points; the machine drills one hole instead"));
}

void CheckText(const LineView& view, FindingList& findings) {
  const SourceLine& line = view.line;
  if (line.length > kMaxLineLength) {
    // The position counts from 0, so kMaxLineLength points at the first character beyond the
    // limit.
    findings.Add(FindingAt(KindOf("long-line"), line, kMaxLineLength,
                           "the line has " + std::to_string(line.length) +
                               " characters; the conversion reads only the first 199"));
  }
  std::size_t cr = line.text.find('\r');
  // A carriage return matters only if a letter the conversion reads stands behind it; otherwise
  // the joined text adds no tool or coordinate, and nothing is told.
  if (cr != npos && line.text.find_first_of("TXY", cr) != npos) {
    findings.Add(FindingAt(KindOf("carriage-return"), line, cr,
                           "a carriage return without a line feed does not end the line: the "
                           "conversion reads what follows it as part of this line"));
  }
  if (!view.comment) {
    return;
  }
  for (std::size_t at = 0; at < line.text.size();) {
    // A length of 0 marks a byte that starts no valid sequence. The check stops there, so a
    // comment draws one finding however many bad bytes it has; otherwise each step moves on by at
    // least one byte.
    std::size_t length = Utf8SequenceLength(line.text, at);
    if (length == 0) {
      findings.Add(
          FindingAt(KindOf("comment-encoding"), line, at, "this comment is not valid UTF-8"));
      return;
    }
    at += length;
  }
}

void CheckLineEnd(const SourceLine& line, FindingList& findings) {
  if (!line.ended) {
    // The position is the end of the text, so the column is one past the last character.
    findings.Add(FindingAt(KindOf("missing-line-break"), line, line.text.size(),
                           "the last line ends without a line break; the conversion reads it all "
                           "the same, but some programs drop such a line"));
  }
}

void CheckEarlyEnd(std::string_view content, FindingList& findings) {
  if (content.find('\x1A') == npos) {
    return;  // the usual input: one memchr, no second pass
  }
  // The end is found by reading the content through a stream. If the stream cannot be had, no
  // finding is made.
  const File stream = ReadingStream(content);
  std::optional<EarlyEnd> end = stream ? FindEarlyEnd(stream.get()) : std::nullopt;
  // A Ctrl-Z with nothing behind it, neither on its line nor after, costs no input and is not
  // told.
  if (!end || (!end->restOfLine && end->linesLeft == 0)) {
    return;
  }
  std::string left = std::to_string(end->linesLeft) + (end->linesLeft == 1 ? " line" : " lines");
  std::string unread = end->restOfLine ? "the rest of this line and " + left + " behind it"
                                       : "the " + left + " behind it";
  findings.Add(
      FindingAt(KindOf("early-end"), end->line, end->at + 1,
                "a Ctrl-Z byte (0x1A) ends the input here: the conversion reads none of " + unread,
                end->text));
}

// Lines must be added in file order, as the first and last ones added become the range in the
// message.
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
  std::string message = count_ == 1 ? "this tool definition in the header writes a tool change"
                                    : "each of the " + std::to_string(count_) +
                                          " tool definitions in the header (lines " +
                                          std::to_string(first_->line) + " to " +
                                          std::to_string(lastLine_) + ") writes a tool change";
  findings.Add(FindingAt(KindOf("header-tool-lines"), *first_, std::move(message)));
}

}  // namespace kaltrovin::check
