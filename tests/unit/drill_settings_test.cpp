/*
 * Feeds ReadDrillSettings small ini texts and compares the fields that come back, then looks up
 * entries of the key table directly. The cases run from a file that does not exist, through text
 * values and their length limits, to numbers in odd spellings. Each expects a value for bad input,
 * not an error.
 */
#include "settings/drill_settings.h"

#include <string>

#include <gtest/gtest.h>

#include "support/recording_platform.h"
#include "support/test_files.h"

namespace kaltrovin {
namespace {

// The directory, platform and path all end at the return, so the settings must hold their own
// copies of the texts.
DrillSettings SettingsFrom(const std::string& drillSection) {
  test::TempDir dir;
  test::RecordingPlatform platform;
  std::string file = dir.Write("settings.ini", "[Drill]\n" + drillSection);
  return ReadDrillSettings(platform, file.c_str());
}

TEST(ReadDrillSettings, DefaultsApplyKeyByKey) {
  test::RecordingPlatform platform;
  DrillSettings s = ReadDrillSettings(platform, "/nonexistent/settings.ini");
  EXPECT_EQ(s.fmtHead, "/* Bohrprogramm zum EXCELLON-Original '%s' (Kaltrovin %s) */\n\n");
  for (const std::string* text :
       {&s.fmtLineIni0, &s.fmtLineIni1, &s.fmtLineIni2, &s.fmtTool, &s.fmtLine}) {
    EXPECT_EQ(*text, "Formatangabe fehlt!");
  }
  EXPECT_EQ(s.ddmUnit, 1);
  EXPECT_EQ(s.unit, 0.0254);
  EXPECT_EQ(s.ofsX, 0);
  EXPECT_EQ(s.ofsY, 0);
  EXPECT_EQ(s.drillCoordFix, 0);
  // A missing file is no error here: the defaults apply without a message box.
  EXPECT_TRUE(platform.boxes.empty());
}

TEST(ReadDrillSettings, PreparesTexts) {
  DrillSettings s = SettingsFrom(
      "fmtHead=a|b\nfmtLineIni0=|\nfmtLineIni1=%s|%d\nfmtLineIni2=\nfmtTool=T%d|\n"
      "fmtLine=" +
      std::string(120, 'L') + "\n");
  EXPECT_EQ(s.fmtHead, "a\nb");
  EXPECT_EQ(s.fmtLineIni0, "\n");
  EXPECT_EQ(s.fmtLineIni1, "%s\n%d");
  EXPECT_EQ(s.fmtLineIni2, "");  // present but empty: not the default
  EXPECT_EQ(s.fmtTool, "T%d|");  // bars stay in the line formats
  EXPECT_EQ(s.fmtLine, std::string(99, 'L'));
}

TEST(ReadDrillSettings, LongValuesAreCutByTheProfileRead) {
  DrillSettings s = SettingsFrom("fmtHead=" + std::string(250, 'H') + "\n");
  // fmtHead keeps 198 of 250 characters, while fmtLine above is cut at 99.
  EXPECT_EQ(s.fmtHead, std::string(198, 'H'));
}

TEST(ReadDrillSettings, Numbers) {
  struct Case {
    std::string section;
    double ddmUnit, unit, ofsX, ofsY;
    int16_t drillCoordFix;
  };
  // Keys left out keep their defaults, but "ddmUnit=" gives 0, not 1. Numbers end at the first
  // character that does not fit, so "0,0254" reads as 0. drillCoordFix wraps to 16 bits: 70000 -
  // 65536 = 4464, while 32768 becomes negative and, like -3, ends as 0.
  const Case cases[] = {
      {"ddmUnit=0.5\nunit=2.54e-2\nofs=1.5 -2\ndrillCoordFix=6\n", 0.5, 0.0254, 1.5, -2, 6},
      {"ddmUnit=\nunit=0,0254\nofs=5\ndrillCoordFix=-3\n", 0, 0, 5, 0, 0},
      {"ofs=1,2\ndrillCoordFix=70000\n", 1, 0.0254, 1, 0, 4464},
      {"ofs=x 3\ndrillCoordFix=32768\n", 1, 0.0254, 0, 0, 0},
      {"ofs=  -1e1\t\t7junk\ndrillCoordFix=12abc\n", 1, 0.0254, -10, 7, 12},
  };
  for (const Case& c : cases) {
    DrillSettings s = SettingsFrom(c.section);
    EXPECT_EQ(s.ddmUnit, c.ddmUnit) << c.section;
    EXPECT_EQ(s.unit, c.unit) << c.section;
    EXPECT_EQ(s.ofsX, c.ofsX) << c.section;
    EXPECT_EQ(s.ofsY, c.ofsY) << c.section;
    EXPECT_EQ(s.drillCoordFix, c.drillCoordFix) << c.section;
  }
}

// The module, check and prepare find a key by its name as the profile reader compares names.
TEST(SettingKeys, AreFoundWithTheLettersCaseFolded) {
  // Stops the test on null, since the next line dereferences the result.
  ASSERT_NE(FindSettingKey("FMTTOOL"), nullptr);
  EXPECT_EQ(FindSettingKey("FMTTOOL")->name, "fmtTool");
  EXPECT_EQ(FindSettingKey("drillcoordfix")->maxCharacters, kProfileValueLength);
  EXPECT_EQ(FindSettingKey("fmtLine")->maxCharacters, kShortFieldLength);
  // The whole name must match: neither a prefix nor a leading blank is accepted.
  EXPECT_EQ(FindSettingKey("fmtToo"), nullptr);
  EXPECT_EQ(FindSettingKey(" fmtTool"), nullptr);
}

}  // namespace
}  // namespace kaltrovin
