// The ten settings of the profile's [Drill] section.
#pragma once

#include <cstdint>
#include <string>

namespace kaltrovin {

class Platform;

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

// The version text that the header names.
inline constexpr char kVersionText[] = "20.0";

// What a format key that the profile does not set writes into the program.
inline constexpr char kMissingFormat[] = "Formatangabe fehlt!";

// The profile section that holds the settings.
inline constexpr char kDrillSection[] = "Drill";

// Reads all ten settings from the [Drill] section of settingsFile, opened once through the
// platform; what is missing takes its default.
DrillSettings ReadDrillSettings(Platform& platform, const char* settingsFile);

// Turns every "|" into a line feed.
void BarsToNewlines(std::string& text);

}  // namespace kaltrovin
