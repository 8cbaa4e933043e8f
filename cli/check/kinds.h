// Every kind of finding the diagnosis knows, with its code name.
#pragma once

#include "cli/check/finding.h"

namespace kaltrovin::check::kinds {

// Units and the reading of coordinates.
inline constexpr Kind kUnitFactor{"unit-factor", Severity::Warning};
inline constexpr Kind kSuppressedLeadingZeros{"suppressed-leading-zeros", Severity::Warning};
inline constexpr Kind kSuppressedTrailingZeros{"suppressed-trailing-zeros", Severity::Warning};
inline constexpr Kind kTooManyDigits{"too-many-digits", Severity::Warning};
inline constexpr Kind kDecimalPoints{"decimal-points", Severity::Warning};
inline constexpr Kind kMixedCoordinates{"mixed-coordinates", Severity::Warning};
inline constexpr Kind kSignedCoordinate{"signed-coordinate", Severity::Warning};

// Tools of the drill file.
inline constexpr Kind kToolDiameter{"tool-diameter", Severity::Warning};
inline constexpr Kind kToolNotInTable{"tool-not-in-table", Severity::Warning};
inline constexpr Kind kToolNumberRange{"tool-number-range", Severity::Warning};

// Letters that make the translation write what the file did not mean.
inline constexpr Kind kToolChange{"tool-change", Severity::Warning};
inline constexpr Kind kRepeatedToolLine{"repeated-tool-line", Severity::Note};
inline constexpr Kind kHeaderToolLines{"header-tool-lines", Severity::Note};
inline constexpr Kind kStrayCoordinate{"stray-coordinate", Severity::Warning};

// Constructs the translation does not handle.
inline constexpr Kind kSlot{"slot", Severity::Warning};
inline constexpr Kind kRepeatCode{"repeat-code", Severity::Warning};
inline constexpr Kind kRouting{"routing", Severity::Warning};
inline constexpr Kind kIncremental{"incremental", Severity::Warning};
inline constexpr Kind kZeroSet{"zero-set", Severity::Warning};
inline constexpr Kind kLowerCase{"lower-case", Severity::Warning};
inline constexpr Kind kXyLine{"xy-line", Severity::Warning};
inline constexpr Kind kLongLine{"long-line", Severity::Warning};
inline constexpr Kind kCarriageReturn{"carriage-return", Severity::Warning};

// The tool table.
inline constexpr Kind kTableNotFirstColumn{"table-not-first-column", Severity::Warning};
inline constexpr Kind kTableUnit{"table-unit", Severity::Warning};
inline constexpr Kind kTableEmpty{"table-empty", Severity::Warning};
inline constexpr Kind kTableDuplicate{"table-duplicate", Severity::Warning};

// The text of any input.
inline constexpr Kind kMissingLineBreak{"missing-line-break", Severity::Note};
inline constexpr Kind kCommentEncoding{"comment-encoding", Severity::Note};

}  // namespace kaltrovin::check::kinds
