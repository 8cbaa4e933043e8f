// The words every subcommand uses alike: counted nouns, columns, tool names, the warning prefix.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kaltrovin {

// What every warning line of the command starts with.
inline constexpr std::string_view kWarningPrefix = "kaltrovin: warning: ";
// What every note line, a statement of fact, starts with.
inline constexpr std::string_view kNotePrefix = "kaltrovin: note: ";

// "1 hole", "2 holes".
std::string Counted(std::size_t count, std::string_view noun);

// The verb that agrees with a count: one for 1 ("1 hole is"), many for any other ("2 holes are").
std::string_view Agreeing(std::size_t count, std::string_view one, std::string_view many);

// The text and blanks up to width, for columns.
std::string Padded(const std::string& text, std::size_t width);

// "T12": how the summaries and the preview name a tool.
std::string ToolName(std::int32_t toolNo);

}  // namespace kaltrovin
