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

// Reads the tool number behind the "T" that ends at from, if any; returns where the search for
// letters goes on.
std::size_t TakeToolNo(std::string_view line, std::size_t from, LineLetters& letters) {
  std::int32_t toolNo = 0;
  const char* end = line.data() + line.size();
  const char* numberEnd = ScanInt32(line.data() + from, end, toolNo);
  if (numberEnd == nullptr) {
    return from;
  }
  letters.toolNo = toolNo;
  return static_cast<std::size_t>(numberEnd - line.data());
}

// A fixed-width coordinate of 20 digits or more, read as the text of its padded digits. Kept out
// of line, so that the reading of every line stays small.
[[gnu::noinline]] Coord DecodeWideCoord(std::string_view text, std::size_t width,
                                        std::string& digitBuf) {
  const std::size_t digits = KeptDigits(text, width);
  std::copy_n(text.begin(), digits, digitBuf.begin());
  std::fill(digitBuf.begin() + digits, digitBuf.begin() + width, '0');
  digitBuf[width] = '\0';
  return {LeadingDecimal(std::string_view(digitBuf.data(), width)), digits};
}

// DecodeCoord, taken whole into the reading of every line.
[[gnu::always_inline]] inline Coord ReadCoord(std::string_view text, std::int16_t drillCoordFix,
                                              std::string& digitBuf) {
  if (drillCoordFix <= 0) {
    double value = 0;
    const char* end = ScanDecimal(text.data(), text.data() + text.size(), value);
    return {value, end == nullptr ? 0 : static_cast<std::size_t>(end - text.data())};
  }
  const auto width = static_cast<std::size_t>(drillCoordFix);
  if (width < kPowersOfTen.size()) {
    // The padded digits form an integer below 10^19: converting it rounds exactly as reading
    // its decimal text would.
    std::uint64_t value = 0;
    const char* first = text.data();
    const auto digits = static_cast<std::size_t>(
        TakeDigits(first, first + std::min(width, text.size()), value) - first);
    return {static_cast<double>(value * kPowersOfTen[width - digits]), digits};
  }
  return DecodeWideCoord(text, width, digitBuf);
}

// ReadDrillLine, taken whole into the translation's loop.
[[gnu::always_inline]] inline DrillLine ReadFields(std::string_view line,
                                                   std::int16_t drillCoordFix,
                                                   std::string& digitBuf) {
  constexpr std::size_t npos = std::string_view::npos;
  DrillLine result;
  LineLetters& letters = result.letters;
  std::size_t x = npos;
  std::size_t y = npos;
  bool xy = false;
  std::size_t i = 0;
  while (i < line.size()) {
    const char c = line[i++];
    if (c < 'T' || c > 'Y') {
      continue;  // outside numbers, most bytes are other letters, signs and spaces
    }
    if (c == 'T' && letters.tool == npos) {
      letters.tool = i - 1;
      i = TakeToolNo(line, i, letters);
    } else if (c == 'X') {
      xy = xy || (i < line.size() && line[i] == 'Y');
      if (x == npos) {
        x = i - 1;
        const Coord coord = ReadCoord(line.substr(i), drillCoordFix, digitBuf);
        result.x = coord.value;
        i += coord.length;
      }
    } else if (c == 'Y' && y == npos) {
      y = i - 1;
      const Coord coord = ReadCoord(line.substr(i), drillCoordFix, digitBuf);
      result.y = coord.value;
      i += coord.length;
    }
  }
  if (!xy) {
    letters.x = x;
    letters.y = y;
  }
  return result;
}

// Whether the X or the Y that the line gives has no number behind it. Asked for observers only,
// so the module's reading of a line stays as it is.
bool HasLetterWithoutNumber(std::string_view line, const LineLetters& letters,
                            const DrillSettings& settings, std::string& digitBuf) {
  for (std::size_t letter : {letters.x, letters.y}) {
    if (letter != std::string_view::npos &&
        ReadCoord(line.substr(letter + 1), settings.drillCoordFix, digitBuf).length == 0) {
      return true;
    }
  }
  return false;
}

}  // namespace

DrillLine ReadDrillLine(std::string_view line, std::int16_t drillCoordFix, std::string& digitBuf) {
  return ReadFields(line, drillCoordFix, digitBuf);
}

LineLetters FindLineLetters(std::string_view line) {
  std::string noDigitBuf;
  return ReadDrillLine(line, 0, noDigitBuf).letters;
}

std::size_t KeptDigits(std::string_view text, std::size_t width) {
  const auto end = text.begin() + std::min(width, text.size());
  return static_cast<std::size_t>(std::find_if_not(text.begin(), end, IsDigit) - text.begin());
}

Coord DecodeCoord(std::string_view text, std::int16_t drillCoordFix, std::string& digitBuf) {
  return ReadCoord(text, drillCoordFix, digitBuf);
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
    const DrillLine fields = ReadFields(line, settings.drillCoordFix, digitBuf);
    const LineLetters& letters = fields.letters;
    bool toolLine = letters.tool != std::string_view::npos;
    if (letters.toolNo) {
      modal.toolNo = *letters.toolNo;
    }
    const bool hasX = letters.x != std::string_view::npos;
    const bool hasY = letters.y != std::string_view::npos;
    modal.posX = hasX ? fields.x : modal.posX;
    modal.posY = hasY ? fields.y : modal.posY;
    const bool coordLine = hasX || hasY;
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
        observer->CoordinateLine(x, y, HasLetterWithoutNumber(line, letters, settings, digitBuf));
      }
    }
  }
}

}  // namespace kaltrovin
