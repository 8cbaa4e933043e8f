// What the conversion command tells beside the module's own messages, before a run and after
// it: the profile's format keys that leave the program without what they shape, a prepared
// drill file under another profile than it was written for, and a drill file that gives no hole.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "excellon/excellon.h"
#include "settings/drill_settings.h"

namespace kaltrovin {

// One warning line for each format key that is missing (the program holds "Formatangabe
// fehlt!" in its place) and for fmtTool or fmtLine set empty (the program has no such lines).
std::vector<std::string> FormatKeyWarnings(const DrillSettings& settings,
                                           std::string_view settingsName);

// The mark among the first lines of a drill file; none where it has none or cannot be read
// twice (a pipe).
std::optional<excellon::PreparedFor> PreparedMarkOf(const std::string& drillFile);

// The warning for a prepared drill file whose profile values are not the run's; none where they
// are.
std::optional<std::string> MismatchWarning(const excellon::PreparedFor& mark,
                                           const DrillSettings& settings,
                                           std::string_view drillFile,
                                           std::string_view settingsName, bool forced);

}  // namespace kaltrovin
