// The ten settings of the profile's [Drill] section, and the one description of its keys that
// the module, check and prepare read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace kaltrovin {

struct DrillSettings {
  std::string fmtHead;      // header format: drill file name, version text
  std::string fmtLineIni0;  // three initial blocks, written unchanged
  std::string fmtLineIni1;
  std::string fmtLineIni2;
  std::string fmtTool;  // tool line format: tool number, radius, 10
  std::string fmtLine;  // coordinate line format: X, Y, 10
  double ddmUnit = 0;   // factor for tool diameters
  double unit = 0;      // factor for coordinates
  double ofsX = 0;      // offsets added after scaling
  double ofsY = 0;
  std::int16_t drillCoordFix = 0;  // digits of a fixed-width coordinate; 0 means free form
};

// What a key's value is to the module.
enum class SettingRole : std::uint8_t {
  Head,      // the header format: the drill file's name and the version text; "|" is a line break
  Block,     // an initial block, written unchanged; "|" is a line break
  ToolLine,  // the format of each tool change: tool number, radius, 10
  HoleLine,  // the format of each hole: X, Y, 10
  Factor,    // a decimal number
  Offsets,   // two decimal numbers
  Digits,    // a whole number of digits
};

// One key of the [Drill] section.
struct SettingKey {
  std::string_view name;  // a literal: its data() ends with a zero byte
  SettingRole role;
  std::string_view defaultText;  // what a missing key reads as
  std::size_t maxCharacters;     // the most characters the module keeps of its value
};

// fmtTool and fmtLine live in 100-byte fields: 99 characters and the terminating zero. Every
// other value is what a profile read holds (kProfileValueLength).
inline constexpr std::size_t kShortFieldLength = 99;

// The text every format that the profile lacks is written as.
inline constexpr char kMissingFormat[] = "Formatangabe fehlt!";

// The keys, in the order the module reads them.
inline constexpr SettingKey kDrillKeys[] = {
    {"fmtHead", SettingRole::Head, "/* Bohrprogramm zum EXCELLON-Original '%s' (Kaltrovin %s) */||",
     kProfileValueLength},
    {"fmtLineIni0", SettingRole::Block, kMissingFormat, kProfileValueLength},
    {"fmtLineIni1", SettingRole::Block, kMissingFormat, kProfileValueLength},
    {"fmtLineIni2", SettingRole::Block, kMissingFormat, kProfileValueLength},
    {"fmtTool", SettingRole::ToolLine, kMissingFormat, kShortFieldLength},
    {"fmtLine", SettingRole::HoleLine, kMissingFormat, kShortFieldLength},
    {"ddmUnit", SettingRole::Factor, "1", kProfileValueLength},
    {"unit", SettingRole::Factor, "0.0254", kProfileValueLength},
    {"ofs", SettingRole::Offsets, "0 0", kProfileValueLength},
    {"drillCoordFix", SettingRole::Digits, "0", kProfileValueLength},
};

// The key of that name, the letters' case aside; none where the module knows no such key.
const SettingKey* FindSettingKey(std::string_view name);
// The key of a name that the table holds.
const SettingKey& SettingKeyNamed(std::string_view name);

// Whether the key's value is a format text (the header, a block or a line format).
bool IsFormatRole(SettingRole role);

// The version text that the header names.
inline constexpr char kVersionText[] = "20.0";

// The profile section that holds the settings.
inline constexpr char kDrillSection[] = "Drill";

// Reads all ten settings from the [Drill] section of settingsFile, opened once through the
// platform; what is missing takes its default.
DrillSettings ReadDrillSettings(Platform& platform, const char* settingsFile);

// Turns every "|" into a line feed.
void BarsToNewlines(std::string& text);

}  // namespace kaltrovin
