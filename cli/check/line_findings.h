// Findings about single lines of a drill file: letters that make the translation write what the
// file did not mean, constructs it does not handle, and the text of the line.
#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string_view>

#include "cli/check/finding.h"
#include "translate/drill_line.h"

namespace kaltrovin::check {

// One drill file line as the translation and as the Excellon format see it.
struct LineView {
  const SourceLine& line;
  LineLetters letters;  // as the translation reads them
  bool comment;
  bool timeStamp;      // the first "T" and its number belong to a time stamp
  bool toolSelection;  // the first "T" and its number select or define a tool
  bool hole;           // the file means it as a hole, and the translation writes its coordinates
};
LineView ViewOf(const SourceLine& line);

void CheckLetters(const LineView& view, FindingList& findings);
// A "T" and a number in a comment or time stamp, which the conversion takes for a tool change.
void CheckToolChange(const LineView& view, FindingList& findings);
void CheckConstructs(const LineView& view, FindingList& findings);
// A slot (G85) that has a length (noLength: it ends where it starts): the machine drills one
// hole.
void CheckSlot(const LineView& view, bool noLength, FindingList& findings);
void CheckText(const LineView& view, FindingList& findings);
// A Ctrl-Z byte that ends the input, content, before its end.
void CheckEarlyEnd(std::string_view content, FindingList& findings);
// The last line of any input, without a line break.
void CheckLineEnd(const SourceLine& line, FindingList& findings);

// The tool definitions of the header, which each write a tool line: one note for them all.
class HeaderToolLines {
 public:
  void Add(const SourceLine& line, std::size_t at);
  void Finish(FindingList& findings) const;

 private:
  std::optional<Mark> first_;
  std::size_t lastLine_ = 0;
  std::size_t count_ = 0;
};

}  // namespace kaltrovin::check
