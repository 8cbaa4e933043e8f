#include "translate/translate_drill_data.h"

#include <algorithm>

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
    char c = line[i];
    letters.tool = c == 'T' ? std::min(letters.tool, i) : letters.tool;
    x = c == 'X' ? std::min(x, i) : x;
    y = c == 'Y' ? std::min(y, i) : y;
    xy = xy || (c == 'X' && i + 1 < line.size() && line[i + 1] == 'Y');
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

double DecodeCoord(std::string_view text, std::int16_t drillCoordFix, std::string& digitBuf) {
  if (drillCoordFix <= 0) {
    return LeadingDecimal(text);
  }
  std::size_t next = 0;
  for (std::int16_t i = 0; i < drillCoordFix; ++i) {
    bool digit = next < text.size() && IsDigit(text[next]);
    digitBuf[i] = digit ? text[next++] : '0';
  }
  digitBuf[drillCoordFix] = '\0';
  return LeadingDecimal(std::string_view(digitBuf.data(), drillCoordFix));
}

void TranslateDrillData(LineReader& drillData, ProgramWriter& target, const DrillSettings& settings,
                        ModuleState& state, RunObserver* observer) {
  const CompiledFormat toolFormat(settings.fmtTool, kToolSignature);
  const CompiledFormat lineFormat(settings.fmtLine, kLineSignature);
  ModalState& modal = state.modal;
  modal = ModalState{};
  std::string digitBuf(static_cast<std::size_t>(settings.drillCoordFix) + 1, '\0');
  std::string text;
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
      text.clear();
      toolFormat.AppendTo(text, args);
      target.Write(text);
      if (observer) {
        observer->ToolLine(modal.toolNo, radius);
      }
    }
    if (coordLine) {
      double x = modal.posX * settings.unit + settings.ofsX;
      double y = modal.posY * settings.unit + settings.ofsY;
      const FormatArg args[] = {FormatArg::Double(x), FormatArg::Double(y),
                                FormatArg::Int(kLineFeed)};
      text.clear();
      lineFormat.AppendTo(text, args);
      target.Write(text);
      if (observer) {
        observer->CoordinateLine(x, y);
      }
    }
  }
}

}  // namespace kaltrovin
