// The drill file's meaning beside the conversion's literal reading: where the holes differ, what
// the machine does instead, and the profile values or the `kaltrovin prepare` call that mend it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>

#include "cli/check/finding.h"
#include "cli/check/literal_holes.h"
#include "excellon/excellon.h"
#include "settings/drill_settings.h"

namespace kaltrovin::check {

// Millimetres per unit of the program: those of the machine units a prepared file's mark names,
// else 1, as check takes every other program to be in millimetres.
double ProgramMillimetres(const excellon::Drill& meant);

// The names the advice gives the user to type.
struct CheckNames {
  std::string drillFile;
  std::optional<std::string> settingsFile;
};

// Walks the meant holes line by line, as the file's lines come.
class MeantHoles {
 public:
  explicit MeantHoles(const excellon::Drill& meant) : holes_(meant.holes) {}
  // The holes the file means on this line; lines must come in order.
  std::span<const excellon::Hole> OnLine(std::size_t line);

 private:
  const std::vector<excellon::Hole>& holes_;
  std::size_t next_ = 0;
};

class MeaningCheck {
 public:
  MeaningCheck(std::string_view drill, const excellon::Drill& meant, const DrillSettings& settings,
               const CheckNames& names);
  // One line: the hole the conversion drills there, if any. explained: the line's own findings
  // already tell how it differs; toolExplained: the literal tool came from a comment or time stamp,
  // which its own finding tells.
  // meant: the holes the file means on the line.
  void Line(const SourceLine& line, const std::optional<LiteralHole>& hole,
            std::span<const excellon::Hole> meant, bool explained, bool toolExplained,
            FindingList& findings);
  void Finish(FindingList& findings) const;

 private:
  struct Example {
    Mark mark;
    std::string drilled;  // "X 42.951 Y 27.457"
    std::string meant;
  };
  // The profile values that place every hole where the file means it.
  struct Fix {
    double unit;
    std::int16_t drillCoordFix;
  };
  // Found once, on the first call: each try reads the file anew.
  const std::optional<Fix>& FindFix() const;
  std::string FixText(const std::optional<Fix>& fix, std::vector<Advice>& advice) const;
  std::string PrepareText() const;
  void Misplaced(const SourceLine& line, const LiteralHole& hole, const excellon::Hole& meant);
  std::string ToolText(int tool) const;
  void TellMisplaced(FindingList& findings) const;
  void TellDigitFormat(FindingList& findings) const;
  void TellGuessedPlaces(FindingList& findings) const;
  void TellUndecided(FindingList& findings) const;
  void TellUnmended(FindingList& findings, std::size_t missing) const;
  void TellPreparedProfile(FindingList& findings) const;
  bool PreparedForOtherProfile() const;
  std::string ScaleText(bool withCause = true) const;
  std::size_t TellUnreached(FindingList& findings) const;

  std::string_view drill_;
  const excellon::Drill& meant_;
  const DrillSettings& settings_;
  const CheckNames& names_;
  double programMillimetres_;  // millimetres per program unit
  bool placesKnown_;
  std::optional<Example> firstMisplaced_;
  FindingList otherMisplaced_;
  std::size_t misplaced_ = 0;
  std::size_t compared_ = 0;
  std::size_t atOrigin_ = 0;  // compared holes the file means at the origin
  // Where the meant places are a guess: the holes compared with it, and those elsewhere.
  std::size_t guessCompared_ = 0;
  std::size_t guessMisplaced_ = 0;
  // The factor between drilled and meant coordinates, where every one has the same.
  bool haveFactor_ = false;
  double minFactor_ = 0;
  double maxFactor_ = 0;
  bool uniform_ = true;
  std::size_t extra_ = 0;
  std::size_t missing_ = 0;
  std::size_t wrongTool_ = 0;
  std::size_t lastLine_ = 0;                       // the last line the conversion reads
  mutable std::optional<std::optional<Fix>> fix_;  // FindFix's, once found
};

}  // namespace kaltrovin::check
