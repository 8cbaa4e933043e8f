/*
 * Builds the warning texts that surround a conversion; nothing here prints them or stops the run.
 * One check compares the settings with the defaults of five format keys. The other takes two
 * steps: PreparedMarkOf looks for a mark in the drill file, and MismatchWarning sets the values of
 * a found mark against the settings of the run. The functions share no state, and an empty list or
 * no value means there is nothing to tell.
 */
#include "cli/convert/conversion_checks.h"

#include <cstdio>
#include <filesystem>

#include "cli/common/words.h"
#include "excellon/prepared_mark.h"
#include "platform/files.h"

namespace kaltrovin {
namespace {

// The format keys whose default leaves the program without what they shape.
struct FormatKey {
  std::string_view key;
  // A pointer to member lets one loop read each of these fields from whatever settings it is
  // given.
  std::string DrillSettings::*value;
  std::string_view shapes;  // what the program lacks without it
};

constexpr FormatKey kFormatKeys[] = {
    {"fmtLineIni0", &DrillSettings::fmtLineIni0, "the first initial block"},
    {"fmtLineIni1", &DrillSettings::fmtLineIni1, "the second initial block"},
    {"fmtLineIni2", &DrillSettings::fmtLineIni2, "the third initial block"},
    {"fmtTool", &DrillSettings::fmtTool, "every tool line"},
    {"fmtLine", &DrillSettings::fmtLine, "every hole"},
};

}  // namespace

std::vector<std::string> FormatKeyWarnings(const DrillSettings& settings,
                                           std::string_view settingsName) {
  std::vector<std::string> warnings;
  const std::string start = std::string(kWarningPrefix) + std::string(settingsName) + ": ";
  for (const FormatKey& format : kFormatKeys) {
    const std::string& value = settings.*format.value;
    const SettingKey& key = SettingKeyNamed(format.key);
    // A missing key is recognised by its value alone, so a profile that spells out the default
    // text gets this warning too.
    if (value == key.defaultText) {
      warnings.push_back(start + std::string(format.key) + " is missing: the program holds \"" +
                         std::string(key.defaultText) + "\" in place of " +
                         std::string(format.shapes) + "\n");
    } else if (value.empty() && key.role != SettingRole::Block) {
      // An empty initial block is a choice; an empty line format leaves out every line.
      warnings.push_back(start + std::string(format.key) + " is empty: the program lacks " +
                         std::string(format.shapes) + "\n");
    }
  }
  return warnings;
}

std::optional<excellon::PreparedFor> PreparedMarkOf(const std::string& drillFile) {
  std::error_code ignored;
  // Looking for the mark consumes input, and what is read from a pipe cannot be read again by the
  // conversion. The error code overload makes a failed query count as "not a regular file" instead
  // of throwing.
  if (!std::filesystem::is_regular_file(drillFile, ignored)) {
    return std::nullopt;
  }
  File f(OpenForReading(drillFile.c_str()));
  if (!f) {
    return std::nullopt;  // the run tells that it cannot be read
  }
  return excellon::FindPreparedMark(f.get());
}

std::optional<std::string> MismatchWarning(const excellon::PreparedFor& mark,
                                           const DrillSettings& settings,
                                           std::string_view drillFile,
                                           std::string_view settingsName, bool forced) {
  // Both values must agree: the same unit with another drillCoordFix still warns.
  if (mark.unit == settings.unit && mark.drillCoordFix == settings.drillCoordFix) {
    return std::nullopt;
  }
  // The forced flag changes only the end of the sentence; the caller must act on it.
  return std::string(kWarningPrefix) + std::string(drillFile) + ": prepared for " +
         excellon::PreparedValuesText(mark.unit, mark.drillCoordFix) + ", but " +
         std::string(settingsName) + " has " +
         excellon::PreparedValuesText(settings.unit, settings.drillCoordFix) +
         ": every hole would land elsewhere; " +
         (forced ? "converted anyway (--force)"
                 : "nothing is converted: prepare the drill file again with this profile, or "
                   "convert it with the one it was written for (--force converts it anyway)") +
         "\n";
}

}  // namespace kaltrovin
