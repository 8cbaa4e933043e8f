#include "translate/translate_drill_data.h"

#include <algorithm>
#include <array>

#include "format/format.h"
#include "settings/drill_settings.h"
#include "text/scan.h"
#include "translate/module_state.h"
#include "translate/program_writer.h"
#include "translate/read_line.h"
#include "translate/run_observer.h"

namespace kaltrovin {
namespace {

constexpr std::int32_t kLineFeed = 10;
// 10^0 to 10^19: every integer of up to 19 decimal digits fits in 64 bits.
constexpr auto kPowersOfTen = [] {
  std::array<std::uint64_t, 20> powers{};
  std::uint64_t power = 1;
  for (std::uint64_t& p : powers) {
    p = power;
    power *= 10;
  }
  return powers;
}();

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Sets value to the coordinate behind the letter at position at; false if there is none (npos).
bool TakeCoord(std::string_view line, std::size_t at, std::int16_t drillCoordFix,
               std::string& digitBuf, double& value) {
  if (at == std::string_view::npos) {
    return false;
  }
  value = DecodeCoord(line.substr(at + 1), drillCoordFix, digitBuf);
  return true;
}

}  // namespace

LineLetters FindLineLetters(std::string_view line) {
  constexpr std::size_t npos = std::string_view::npos;
  // One pass finds the first "T", "X" and "Y", and whether some "X" has a "Y" right behind it.
  LineLetters letters;
  std::size_t x = npos;
  std::size_t y = npos;
  bool xy = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c < 'T' || c > 'Y') {
      continue;  // most bytes are digits, signs and points
    }
    if (c == 'T') {
      letters.tool = std::min(letters.tool, i);
    } else if (c == 'X') {
      x = std::min(x, i);
      xy = xy || (i + 1 < line.size() && line[i + 1] == 'Y');
    } else if (c == 'Y') {
      y = std::min(y, i);
    }
  }
  if (letters.tool != npos) {
    std::int32_t toolNo = 0;
    if (ScanInt32(line.data() + letters.tool + 1, line.data() + line.size(), toolNo)) {
      letters.toolNo = toolNo;
    }
  }
  if (!xy) {
    letters.x = x;
    letters.y = y;
  }
  return letters;
}

std::size_t KeptDigits(std::string_view text, std::size_t width) {
  const auto end = text.begin() + std::min(width, text.size());
  return static_cast<std::size_t>(std::find_if_not(text.begin(), end, IsDigit) - text.begin());
}

double DecodeCoord(std::string_view text, std::int16_t drillCoordFix, std::string& digitBuf) {
  if (drillCoordFix <= 0) {
    return LeadingDecimal(text);
  }
  const auto width = static_cast<std::size_t>(drillCoordFix);
  if (width < kPowersOfTen.size()) {
    // The padded digits form an integer below 10^19: converting it rounds exactly as reading
    // its decimal text would.
    const std::size_t end = std::min(width, text.size());
    std::uint64_t value = 0;
    std::size_t digits = 0;
    for (; digits < end && IsDigit(text[digits]); ++digits) {
      value = value * 10 + static_cast<unsigned>(text[digits] - '0');
    }
    return static_cast<double>(value * kPowersOfTen[width - digits]);
  }
  const std::size_t digits = KeptDigits(text, width);
  std::copy_n(text.begin(), digits, digitBuf.begin());
  std::fill(digitBuf.begin() + digits, digitBuf.begin() + width, '0');
  digitBuf[width] = '\0';
  return LeadingDecimal(std::string_view(digitBuf.data(), width));
}

void TranslateDrillData(LineReader& drillData, ProgramWriter& target, const DrillSettings& settings,
                        ModuleState& state, RunObserver* observer) {
  const CompiledFormat toolFormat(settings.fmtTool, kToolSignature);
  const CompiledFormat lineFormat(settings.fmtLine, kLineSignature);
  ModalState& modal = state.modal;
  modal = ModalState{};
  std::string digitBuf(static_cast<std::size_t>(settings.drillCoordFix) + 1, '\0');
  std::string_view line;
  while (drillData.ReadLine(line)) {
    const LineLetters letters = FindLineLetters(line);
    bool toolLine = letters.tool != std::string_view::npos;
    if (letters.toolNo) {
      modal.toolNo = *letters.toolNo;
    }
    bool coordLine = false;
    coordLine |= TakeCoord(line, letters.x, settings.drillCoordFix, digitBuf, modal.posX);
    coordLine |= TakeCoord(line, letters.y, settings.drillCoordFix, digitBuf, modal.posY);
    if (toolLine) {
      bool inTable = modal.toolNo >= 0 && modal.toolNo <= kMaxToolNo;
      double radius = inTable ? state.toolRadius[modal.toolNo] : 0.0;
      const FormatArg args[] = {FormatArg::Int(modal.toolNo), FormatArg::Double(radius),
                                FormatArg::Int(kLineFeed)};
      target.Write(toolFormat, args);
      if (observer) {
        observer->ToolLine(modal.toolNo, radius);
      }
    }
    if (coordLine) {
      double x = modal.posX * settings.unit + settings.ofsX;
      double y = modal.posY * settings.unit + settings.ofsY;
      const FormatArg args[] = {FormatArg::Double(x), FormatArg::Double(y),
                                FormatArg::Int(kLineFeed)};
      target.Write(lineFormat, args);
      if (observer) {
        observer->CoordinateLine(x, y);
      }
    }
  }
}

}  // namespace kaltrovin
