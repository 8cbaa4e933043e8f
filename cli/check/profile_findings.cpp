/*
 * Turns a profile's text, together with the settings read from it, into a list of findings about
 * values that are missing, cut, misspelt or read differently from how they are written. Building a
 * ProfileCheck splits off the lines of the first drill section and looks up the raw values; Run
 * then goes through the lines, the formats and the numbers in that order. The checks set a raw
 * value against the matching field of the settings, so both must come from the same profile. The
 * section's lines serve mainly to place a finding: where no line is known, it is told for the file
 * as a whole.
 */
#include "cli/check/profile_findings.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "cli/check/rules.h"
#include "cli/check/text_util.h"
#include "cli/common/arguments.h"
#include "format/format.h"
#include "format/format_walk.h"
#include "platform/profile_reader.h"
#include "settings/drill_settings.h"
#include "text/scan.h"

namespace kaltrovin::check {
namespace {

// A coordinate's digits stand in a line of at most 199 characters, behind their letter.
constexpr int kMostCoordinateDigits = 198;

// Sizes the table of looked-up values, which shares its indices with kDrillKeys: entry i there
// belongs to key i here.
constexpr std::size_t kKeyCount = std::size(kDrillKeys);

// What each format is for, in the user's words.
struct FormatKey {
  std::string_view key;
  std::string_view writes;             // what the missing format's text replaces
  std::span<const ArgType> signature;  // empty: written unchanged
  // Told in messages and indexed by a conversion's argIndex, so the order must be that of the
  // signature.
  std::array<std::string_view, 3> values;
};
// The header format is not listed: Run checks it separately, and its absence gives no
// format-missing finding. An entry added here with a signature also needs its own choice of text
// in CheckFormat, which takes anything but fmtTool to be fmtLine.
const FormatKey kFormats[] = {
    {"fmtLineIni0", "the first initial block", {}, {}},
    {"fmtLineIni1", "the second initial block", {}, {}},
    {"fmtLineIni2", "the third initial block", {}, {}},
    {"fmtTool", "each tool change", kToolSignature, {"the tool number", "the radius", "10"}},
    {"fmtLine", "each hole", kLineSignature, {"the X coordinate", "the Y coordinate", "10"}},
};

// Lets NearestKey compare names without counting a difference in case as an edit.
std::string Folded(std::string_view name) {
  std::string folded;
  for (char c : name) {
    folded += Lower(c);
  }
  return folded;
}

// One line of the profile's first [Drill] section.
struct SectionLine {
  // The text is a view into the profile's text, so a SectionLine and its copies may be used only
  // while that text lives.
  std::size_t number = 0;
  std::string_view text;  // trimmed
  std::size_t at = 0;     // where the trimmed text begins in the line
  std::size_t equals = std::string_view::npos;
  // Without a "=", equals is npos and the whole line comes back as the key.
  std::string_view Key() const { return TrimProfileBlanks(text.substr(0, equals)); }
};

struct DrillSection {
  std::optional<SectionLine> header;
  std::vector<SectionLine> lines;  // those that hold anything
};

// The lines of the first section named Drill, as the profile reader searches them. A UTF-16
// profile is not split into lines here: its values are still checked, without their lines.
DrillSection FindDrillSection(const ProfileText& text) {
  DrillSection section;
  if (text.FromUtf16()) {
    return section;
  }
  ForEachProfileLine(text.Text(), [&](const ProfileLine& read) {
    const std::string_view trimmed = read.text;
    // The start is a pointer difference, which holds because the trimmed text is a view into the
    // raw line. An empty one is given 0 instead, so that its pointer need not lie within the line.
    SectionLine line{
        read.number, trimmed,
        trimmed.empty() ? 0 : static_cast<std::size_t>(trimmed.data() - read.raw.data()),
        trimmed.find('=')};
    if (std::optional<std::string_view> name = SectionName(trimmed)) {
      // Any section header after the drill section ends the walk, a second one of the same name
      // included, so the lines of later sections are not gathered.
      if (section.header) {
        return false;
      }
      if (SameProfileName(*name, kDrillSection)) {
        section.header = line;
      }
    } else if (section.header && !trimmed.empty()) {
      // Lines ahead of the header belong to other sections and are passed over; empty ones are
      // dropped here.
      section.lines.push_back(line);
    }
    return true;
  });
  return section;
}

bool IsKnownKey(std::string_view key) {
  return FindSettingKey(key) != nullptr;
}

// The known key nearest to name, if one is near enough to be meant.
std::optional<std::string_view> NearestKey(std::string_view name) {
  // Built once, on the first call, in the order of kDrillKeys, so that index i names the same key
  // in both tables.
  static const std::vector<std::string> kFoldedKeys = [] {
    std::vector<std::string> keys;
    for (const SettingKey& known : kDrillKeys) {
      keys.push_back(Folded(known.name));
    }
    return keys;
  }();
  const std::string folded = Folded(name);
  std::optional<std::string_view> nearest;
  // One more than the greatest distance accepted: a name three edits away is still suggested, one
  // four away is not. The comparisons are strict, so of two keys equally near the earlier in the
  // table wins.
  std::size_t best = 4;
  for (std::size_t i = 0; i < std::size(kDrillKeys); ++i) {
    const std::string& key = kFoldedKeys[i];
    // The distance is at least the difference in length: no closer key is missed.
    const std::size_t apart =
        folded.size() > key.size() ? folded.size() - key.size() : key.size() - folded.size();
    // Skips the costlier distance where it cannot win: a name of 4 letters against a key of 13
    // differs by at least 9.
    if (apart >= best) {
      continue;
    }
    if (const std::size_t distance = EditDistance(folded, key); distance < best) {
      best = distance;
      nearest = kDrillKeys[i].name;
    }
  }
  return nearest;
}

// The default of a number key, to be told beside it; a format's default is told in its own
// words.
std::string DefaultText(std::string_view key) {
  const SettingKey& known = SettingKeyNamed(key);
  // The text brings its own leading blank, so callers append it straight to the key.
  return IsFormatRole(known.role) ? "" : " (" + std::string(known.defaultText) + ")";
}

// Reads the section's lines and values and adds their findings.
class ProfileCheck {
 public:
  // section_ holds views into text_, so text_ must be declared, and thereby built, before it.
  // settings and findings are kept by reference and must outlive the check.
  ProfileCheck(std::string_view content, const DrillSettings& settings, FindingList& findings)
      : text_(content),
        section_(FindDrillSection(text_)),
        settings_(settings),
        findings_(findings) {
    // Each value is looked up once: a profile may be large.
    const KeptProfile profile(content, kDrillSection);
    // The profile is local to the constructor; what later checks need of it is kept in values_.
    for (std::size_t i = 0; i < kKeyCount; ++i) {
      values_[i] = profile.Find(kDrillKeys[i].name);
    }
  }

  void Run() {
    // Without a section there is nothing to check further, and one finding stands for what would
    // otherwise be one for each missing format. A UTF-16 profile has no header here even when it
    // has the section, so it goes on to the checks of its values.
    if (!text_.FromUtf16() && !section_.header) {
      findings_.Add(FileFinding(KindOf("no-drill-section"),
                                "the profile has no [Drill] section: every key takes its "
                                "default, and every format is \"Formatangabe fehlt!\""));
      return;
    }
    for (const SectionLine& line : section_.lines) {
      CheckLine(line);
    }
    for (const FormatKey& format : kFormats) {
      CheckFormat(format);
    }
    CheckFormatText("fmtHead", settings_.fmtHead, kHeadSignature,
                    {"the drill file's name", "the version text", ""});
    CheckLength("fmtHead");
    CheckNumbers();
  }

 private:
  // at counts from the start of the trimmed line; the line's own indent and 1 are added to give a
  // column that starts at 1. For "  unit=1,5" with the comma at 6 in the trimmed text, the column
  // is 2 + 6 + 1 = 9. Without a line, at is ignored.
  void Add(Kind kind, const std::optional<SectionLine>& line, std::size_t at, std::string message,
           std::vector<Advice> advice = {}) {
    Finding finding = line ? FindingAt(kind, line->number, line->at + at + 1, std::move(message),
                                       std::string(line->text))
                           : FileFinding(kind, std::move(message));
    finding.advice = std::move(advice);
    findings_.Add(std::move(finding));
  }

  // Where a key stands twice, the first line is returned. A line commented out with ";" does not
  // match, as the sign is part of its key.
  std::optional<SectionLine> LineOf(std::string_view key) const {
    for (const SectionLine& line : section_.lines) {
      if (line.equals != std::string_view::npos && SameProfileName(line.Key(), key)) {
        return line;
      }
    }
    return std::nullopt;
  }

  // The value as the profile holds it, before any cut.
  const std::optional<std::string>& Value(std::string_view key) const {
    // The subtraction gives the key's index, which requires SettingKeyNamed to return an element
    // of kDrillKeys itself and not a copy.
    return values_[static_cast<std::size_t>(&SettingKeyNamed(key) - kDrillKeys)];
  }

  // The first character behind the "=" and its blanks, counted within the trimmed text; callers
  // add an offset into the value to it. The 0 for a missing line is harmless, since Add then uses
  // no position.
  std::size_t ValueAt(const std::optional<SectionLine>& line) const {
    if (!line) {
      return 0;
    }
    std::size_t at = line->equals + 1;
    while (at < line->text.size() && IsProfileBlank(line->text[at])) {
      ++at;
    }
    return at;
  }

  void CheckLine(const SectionLine& line) {
    if (line.text.starts_with(';') || line.text.starts_with('#')) {
      return;  // taken for a comment: it sets nothing, as its writer meant
    }
    if (line.equals == std::string_view::npos) {
      // Cutting at a blank, tab or colon finds the key in lines such as "unit 2" and "unit: 2", so
      // the message can name what was probably meant.
      std::string_view word = line.text.substr(0, line.text.find_first_of(" \t:"));
      std::string message = "this line has no \"=\", so it sets nothing";
      if (IsKnownKey(word)) {
        message += ": " + std::string(word) + " takes its default" + DefaultText(word) +
                   "; write " + std::string(word) + "=...";
      }
      Add(KindOf("line-without-equals"), line, 0, message);
      return;
    }
    std::string_view key = line.Key();
    if (IsKnownKey(key)) {
      return;
    }
    std::string message = "the module does not know the key " + Quoted(key);
    if (std::optional<std::string_view> nearest = NearestKey(key)) {
      message += "; did you mean " + Quoted(*nearest) + "? " + std::string(*nearest) +
                 " takes its default" + DefaultText(*nearest);
      // The default may be claimed only if the near key is set nowhere in the section. If another
      // line sets it, the message is rebuilt without that claim and without the question.
      if (!LineOf(*nearest)) {
        Add(KindOf("unknown-key"), line, 0, message);
        return;
      }
      message = "the module does not know the key " + Quoted(key) + " (" + std::string(*nearest) +
                " is set elsewhere)";
    }
    Add(KindOf("unknown-key"), line, 0, message);
  }

  void CheckFormat(const FormatKey& format) {
    const std::optional<std::string>& value = Value(format.key);
    if (!value) {
      Add(KindOf("format-missing"), section_.header, 0,
          std::string(format.key) +
              " is missing: the program holds \"Formatangabe fehlt!\" in "
              "place of " +
              std::string(format.writes));
      return;
    }
    // The length is tested on the raw value, while the conversions below are walked in the text
    // held by the settings.
    CheckLength(format.key);
    if (format.signature.empty()) {
      return;
    }
    const std::string& text = format.key == "fmtTool" ? settings_.fmtTool : settings_.fmtLine;
    CheckFormatText(format.key, text, format.signature, format.values);
    std::optional<SectionLine> line = LineOf(format.key);
    // Only the first bar is told, so a format gets at most one such finding.
    if (std::size_t bar = text.find('|'); bar != std::string::npos) {
      Add(KindOf("format-bar"), line, ValueAt(line) + bar,
          "a \"|\" in " + std::string(format.key) +
              " stays a \"|\" in the program: only the header and the initial blocks turn it into "
              "a line break; the line break of " +
              std::string(format.key) + " is its %c");
    }
  }

  // The lint handler of the format walk: each conversion against the value it takes.
  struct FormatLint {
    ProfileCheck& check;
    std::string_view key;
    const std::optional<SectionLine>& line;
    std::size_t at;  // where the value begins in its line
    std::span<const ArgType> signature;
    const std::array<std::string_view, 3>& values;
    bool lineBreak = false;  // the third value, 10, is written by a %c

    void Literal(std::string_view /*text*/) {}

    void Conversion(const WalkedConversion& conversion) {
      const std::string subject = Quoted(conversion.own) + " in " + std::string(key);
      // Tested first because argIndex may be used to look up values only when a value is left.
      // With three values, a fourth conversion ends here.
      if (!conversion.argumentLeft) {
        check.Add(KindOf("format-conversion"), line, at + conversion.at,
                  subject + " has no value left to take (" + std::string(key) + " has " +
                      std::to_string(signature.size()) + "): it is written as it stands");
      } else if (!conversion.fits) {
        check.Add(KindOf("format-conversion"), line, at + conversion.at,
                  subject + " does not fit " + std::string(values[conversion.argIndex]) +
                      ", its value: it is written as it stands");
      } else if (conversion.argIndex == 2 && conversion.spec.type == 'c') {
        lineBreak = true;
      }
    }
  };

  // The conversions of a format against the values it is applied with.
  void CheckFormatText(std::string_view key, std::string_view text,
                       std::span<const ArgType> signature,
                       const std::array<std::string_view, 3>& values) {
    std::optional<SectionLine> line = LineOf(key);
    // Needed for fmtHead, which comes here without CheckFormat's test for a missing value.
    if (!Value(key)) {
      return;
    }
    FormatLint lint{*this, key, line, ValueAt(line), signature, values};
    WalkFormat(text, signature, lint);
    // A signature of another size has no line break value to write, so it is exempt.
    if (signature.size() == 3 && !lint.lineBreak) {
      Add(KindOf("format-no-line-break"), line, ValueAt(line),
          std::string(key) +
              " has no %c as its third conversion, which writes the line break "
              "(the value 10): the program's lines run together");
    }
  }

  // A value longer than the module keeps.
  void CheckLength(std::string_view key) {
    // A value of exactly this length passes. A longer one is marked at its first lost character,
    // the one at index most.
    const std::size_t most = SettingKeyNamed(key).maxCharacters;
    const std::optional<std::string>& value = Value(key);
    if (!value || value->size() <= most) {
      return;
    }
    std::optional<SectionLine> line = LineOf(key);
    Add(KindOf("value-cut"), line, ValueAt(line) + most,
        std::string(key) + " has " + std::to_string(value->size()) +
            " characters; the module keeps the first " + std::to_string(most));
  }

  // A factor: a decimal comma or text behind the number, and a value that is 0 or negative.
  void CheckFactor(std::string_view key, double read) {
    const std::optional<std::string>& value = Value(key);
    if (!value) {
      return;
    }
    std::optional<SectionLine> line = LineOf(key);
    double ignored = 0;
    const char* begin = value->data();
    const char* end = ScanDecimal(begin, begin + value->size(), ignored);
    // A failed scan counts as nothing used, so a value such as "abc" is reported from its first
    // character.
    std::size_t used = end ? static_cast<std::size_t>(end - begin) : 0;
    if (used < value->size()) {
      std::string meant = *value;
      std::replace(meant.begin(), meant.end(), ',', '.');
      // The comma is blamed only if a point in its place changes the number. "1,5" read as 1 would
      // become 1.5, so the corrected value is advised; "1,0" stays 1 and is told as ignored text.
      bool comma = value->find(',') != std::string::npos && LeadingDecimal(meant) != read;
      Add(KindOf("number-form"), line, ValueAt(line) + used,
          std::string(key) + " " + Quoted(*value) + " reads as " + NumberText(read) + ": " +
              (comma ? "the module takes no decimal comma; write " + meant
                     : "the text behind the number is ignored"),
          comma ? std::vector<Advice>{{std::string(key), meant}} : std::vector<Advice>{});
      // One finding per value: "0,5" read as 0 is told for its comma, not also for being 0, which
      // is merely the result.
      return;
    }
    if (!(read > 0)) {
      std::string_view effect =
          key == "unit"
              ? (read == 0 ? "every hole lands on the point of ofs"
                           : "every hole is mirrored through the origin")
              : (read == 0 ? "every tool's radius is 0" : "every tool's radius is negative");
      Add(KindOf("unit-value"), line, ValueAt(line),
          std::string(key) + " is " + NumberText(read) + ": " + std::string(effect));
    }
  }

  void CheckOffsets() {
    const std::optional<std::string>& value = Value("ofs");
    if (!value) {
      return;
    }
    std::optional<SectionLine> line = LineOf("ofs");
    const char* begin = value->data();
    const char* end = begin + value->size();
    double x = 0;
    double y = 0;
    const char* first = ScanDecimal(begin, end, x);
    // The second scan starts where the first stopped, so a comma between the numbers makes it
    // fail, as in "3,4"; the advice is then "3 4". Text behind a second number is not looked at.
    const char* second = first ? ScanDecimal(first, end, y) : nullptr;
    if (first && second) {
      return;
    }
    std::string meant = *value;
    std::replace(meant.begin(), meant.end(), ',', ' ');
    bool comma = value->find(',') != std::string::npos;
    Add(KindOf("number-form"), line, ValueAt(line),
        "ofs " + Quoted(*value) + " gives the X offset " + NumberText(settings_.ofsX) +
            " and the Y offset 0: ofs takes two numbers with a blank between" +
            (comma ? ", such as " + Quoted(meant) : std::string()),
        comma ? std::vector<Advice>{{"ofs", meant}} : std::vector<Advice>{});
  }

  void CheckCoordFix() {
    const std::optional<std::string>& value = Value("drillCoordFix");
    if (!value) {
      return;
    }
    std::optional<SectionLine> line = LineOf("drillCoordFix");
    std::int32_t written = 0;
    const char* begin = value->data();
    const char* end = ScanInt32(begin, begin + value->size(), written);
    bool plain = end == begin + value->size();
    // Two ways to differ: text is left behind the number, or the number scans whole but the
    // settings hold another, as for 70000, which lies beyond 32767.
    if (!plain || written != settings_.drillCoordFix) {
      Add(KindOf("number-form"), line, ValueAt(line),
          "drillCoordFix " + Quoted(*value) + " reads as " +
              std::to_string(settings_.drillCoordFix) +
              ": it takes a whole number from 0 to 32767");
      return;
    }
    // Reached only when the setting equals what is written. 198 passes; 199 is the first value
    // reported.
    if (settings_.drillCoordFix > kMostCoordinateDigits) {
      Add(KindOf("coord-fix-range"), line, ValueAt(line),
          "drillCoordFix " + std::to_string(settings_.drillCoordFix) +
              " is more digits than any coordinate can have (a line holds at most 199 "
              "characters): every coordinate is padded with zeros far beyond its digits");
    }
  }

  void CheckNumbers() {
    CheckFactor("unit", settings_.unit);
    CheckFactor("ddmUnit", settings_.ddmUnit);
    CheckOffsets();
    CheckCoordFix();
  }

  const ProfileText text_;
  DrillSection section_;
  std::array<std::optional<std::string>, kKeyCount> values_;
  const DrillSettings& settings_;
  FindingList& findings_;
};

}  // namespace

// The findings are gathered in a local list that the short-lived ProfileCheck fills through its
// reference. The texts Add puts into them are strings of their own, not views into content.
FindingList CheckProfile(std::string_view content, const DrillSettings& settings) {
  FindingList findings;
  ProfileCheck(content, settings, findings).Run();
  return findings;
}

// For a run without a profile: there is no text to check, so a single finding for the whole file
// tells that the defaults apply.
FindingList CheckDefaults() {
  FindingList findings;
  findings.Add(FileFinding(KindOf("no-profile"),
                           "no profile named with -s: every format is \"Formatangabe fehlt!\", "
                           "and unit, drillCoordFix, ddmUnit and ofs take their defaults"));
  return findings;
}

}  // namespace kaltrovin::check
