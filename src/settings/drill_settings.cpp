/*
 * Looks up keys of the settings table and turns a profile section into one DrillSettings value.
 * Reading goes in two passes: each table entry is first fetched as text into an array parallel to
 * kDrillKeys, then the texts are taken out by name and parsed into fields.
 */
#include "settings/drill_settings.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <iterator>

#include "platform/profile_reader.h"
#include "text/scan.h"

namespace kaltrovin {
namespace {

constexpr std::size_t kKeyCount = std::size(kDrillKeys);

std::size_t IndexOf(std::string_view name) {
  // The subtraction gives an index only because the lookup returns a reference into kDrillKeys
  // itself, not a copy.
  return static_cast<std::size_t>(&SettingKeyNamed(name) - kDrillKeys);
}

}  // namespace

const SettingKey* FindSettingKey(std::string_view name) {
  const auto* key =
      std::find_if(std::begin(kDrillKeys), std::end(kDrillKeys),
                   [&](const SettingKey& k) { return SameProfileName(k.name, name); });
  return key == std::end(kDrillKeys) ? nullptr : key;
}

const SettingKey& SettingKeyNamed(std::string_view name) {
  const SettingKey* key = FindSettingKey(name);
  assert(key);
  return *key;
}

bool IsFormatRole(SettingRole role) {
  return role == SettingRole::Head || role == SettingRole::Block || role == SettingRole::ToolLine ||
         role == SettingRole::HoleLine;
}

void BarsToNewlines(std::string& text) {
  std::replace(text.begin(), text.end(), '|', '\n');
}

DrillSettings ReadDrillSettings(Platform& platform, const char* settingsFile) {
  std::shared_ptr<Profile> profile = platform.OpenProfile(kDrillSection, settingsFile);
  std::array<std::string, kKeyCount> values;
  for (std::size_t i = 0; i < kKeyCount; ++i) {
    const SettingKey& key = kDrillKeys[i];
    values[i] = profile->ReadString(key.name.data(), key.defaultText.data(), key.maxCharacters);
    // Tool and hole line formats keep their bars as they are.
    if (key.role == SettingRole::Head || key.role == SettingRole::Block) {
      BarsToNewlines(values[i]);
    }
  }
  // Moves the text out of its slot, so take each name only once.
  auto take = [&](std::string_view name) { return std::move(values[IndexOf(name)]); };
  DrillSettings s;
  s.fmtHead = take("fmtHead");
  s.fmtLineIni0 = take("fmtLineIni0");
  s.fmtLineIni1 = take("fmtLineIni1");
  s.fmtLineIni2 = take("fmtLineIni2");
  s.fmtTool = take("fmtTool");
  s.fmtLine = take("fmtLine");
  // Text without a leading number gives 0 here, not the table's default.
  s.ddmUnit = LeadingDecimal(take("ddmUnit"));
  s.unit = LeadingDecimal(take("unit"));
  // "%lf %lf": the second number is read only behind a first; a missing offset stays 0.
  std::string ofs = take("ofs");
  const char* end = ofs.data() + ofs.size();
  if (const char* p = ScanDecimal(ofs.data(), end, s.ofsX)) {
    ScanDecimal(p, end, s.ofsY);
  }
  // Only the low 16 bits survive before negatives become 0: "65540" gives 4, while "40000" wraps
  // to -25536 and gives 0.
  s.drillCoordFix = std::max<std::int16_t>(LeadingInt16Bits(take("drillCoordFix")), 0);
  return s;
}

}  // namespace kaltrovin
