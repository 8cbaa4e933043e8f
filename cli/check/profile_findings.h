// Findings about the profile: its [Drill] section, its keys, its formats and its numbers.
#pragma once

#include <string_view>

#include "cli/check/finding.h"

namespace kaltrovin {
struct DrillSettings;
}

namespace kaltrovin::check {

// The findings about a profile's content, whose settings the module reads as settings.
FindingList CheckProfile(std::string_view content, const DrillSettings& settings);

// The finding when no profile is named: every format takes its default.
FindingList CheckDefaults();

}  // namespace kaltrovin::check
