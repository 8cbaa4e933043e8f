#include "translate/translate_drill_data.h"

#include "format/format.h"
#include "settings/drill_settings.h"
#include "text/digits.h"
#include "translate/drill_line.h"
#include "translate/line_reader.h"
#include "translate/program_writer.h"
#include "translate/run_observer.h"

namespace kaltrovin {
namespace {

constexpr std::int32_t kLineFeed = 10;

// The modal state of the translation, set anew at the start of every translation.
struct ModalState {
  double posX = 0;  // last X and Y read, in drill-file units
  double posY = 0;
  std::int32_t toolNo = 0;  // last tool number read
};

// Whether the X or the Y that the line gives has no number behind it. Asked for observers only,
// so the module's reading of a line stays as it is.
bool HasLetterWithoutNumber(std::string_view line, const LineLetters& letters,
                            const DrillSettings& settings, std::string& digitBuf) {
  for (std::size_t letter : {letters.x, letters.y}) {
    if (letter == std::string_view::npos) {
      continue;
    }
    std::string_view behind = line.substr(letter + 1);
    // A digit always begins a number; anything else may, such as the sign of "-1.5".
    if ((behind.empty() || !IsDigit(behind.front())) &&
        DecodeCoord(behind, settings.drillCoordFix, digitBuf).length == 0) {
      return true;
    }
  }
  return false;
}

// Whether the line carries G85 (a slot) or G00 to G03 (a move of a routed path), which the
// literal reading drills as one hole. Asked for observers only.
bool CutsSlotOrPath(std::string_view line) {
  for (std::size_t g = line.find('G'); g != std::string_view::npos; g = line.find('G', g + 1)) {
    std::size_t end = g + 1;
    while (end < line.size() && IsDigit(line[end])) {
      ++end;
    }
    const std::string_view code = line.substr(g + 1, end - g - 1);
    if (code == "85" || (!code.empty() && code.size() <= 2 && code.back() <= '3' &&
                         (code.size() == 1 || code.front() == '0'))) {
      return true;
    }
  }
  return false;
}

}  // namespace

void TranslateDrillData(LineReader& drillData, ProgramWriter& target, const DrillSettings& settings,
                        const ToolRadii& toolRadius, RunObserver* observer) {
  const CompiledFormat toolFormat(settings.fmtTool, kToolSignature);
  const CompiledFormat lineFormat(settings.fmtLine, kLineSignature);
  ModalState modal;
  std::string digitBuf;  // the digits of a coordinate of 20 digits or more
  std::string_view line;
  std::size_t lineNo = 0;  // for observers
  while (drillData.ReadLine(line)) {
    ++lineNo;
    const DrillLine fields = ReadDrillLine(line, settings.drillCoordFix, digitBuf);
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
      bool inTable = InRadiusTable(modal.toolNo);
      double radius = inTable ? toolRadius[modal.toolNo] : 0.0;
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
        observer->CoordinateLine(x, y, HasLetterWithoutNumber(line, letters, settings, digitBuf),
                                 lineNo);
        if (CutsSlotOrPath(line)) {
          observer->SlotOrPathLine(lineNo);
        }
      }
    }
  }
}

}  // namespace kaltrovin
