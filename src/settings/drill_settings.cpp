#include "settings/drill_settings.h"

#include <algorithm>

#include "platform/platform.h"
#include "text/scan.h"

namespace kaltrovin {
namespace {

constexpr char kDefaultHead[] = "/* Bohrprogramm zum EXCELLON-Original '%s' (Kaltrovin %s) */||";
// fmtTool and fmtLine live in 100-byte fields: 99 characters and the terminating zero.
constexpr std::size_t kShortFieldLength = 99;

}  // namespace

void BarsToNewlines(std::string& text) {
  std::replace(text.begin(), text.end(), '|', '\n');
}

DrillSettings ReadDrillSettings(Platform& platform, const char* settingsFile) {
  std::shared_ptr<Profile> profile = platform.OpenProfile(kDrillSection, settingsFile);
  auto read = [&](const char* key, const char* defaultText,
                  std::size_t maxCharacters = kProfileValueLength) {
    return profile->ReadString(key, defaultText, maxCharacters);
  };
  DrillSettings s;
  s.fmtHead = read("fmtHead", kDefaultHead);
  s.fmtLineIni0 = read("fmtLineIni0", kMissingFormat);
  s.fmtLineIni1 = read("fmtLineIni1", kMissingFormat);
  s.fmtLineIni2 = read("fmtLineIni2", kMissingFormat);
  s.fmtTool = read("fmtTool", kMissingFormat, kShortFieldLength);
  s.fmtLine = read("fmtLine", kMissingFormat, kShortFieldLength);
  for (std::string* text : {&s.fmtHead, &s.fmtLineIni0, &s.fmtLineIni1, &s.fmtLineIni2}) {
    BarsToNewlines(*text);
  }
  s.ddmUnit = LeadingDecimal(read("ddmUnit", "1"));
  s.unit = LeadingDecimal(read("unit", "0.0254"));
  // "%lf %lf": the second number is read only behind a first; a missing offset stays 0.
  std::string ofs = read("ofs", "0 0");
  const char* end = ofs.data() + ofs.size();
  if (const char* p = ScanDecimal(ofs.data(), end, s.ofsX)) {
    ScanDecimal(p, end, s.ofsY);
  }
  s.drillCoordFix = std::max<std::int16_t>(LeadingInt16Bits(read("drillCoordFix", "0")), 0);
  return s;
}

}  // namespace kaltrovin
