#include "translate/translate_drill_data.h"

#include "format/format.h"
#include "settings/drill_settings.h"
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

}  // namespace

void TranslateDrillData(LineReader& drillData, ProgramWriter& target, const DrillSettings& settings,
                        const ToolRadii& toolRadius, RunObserver* observer) {
  const CompiledFormat toolFormat(settings.fmtTool, kToolSignature);
  const CompiledFormat lineFormat(settings.fmtLine, kLineSignature);
  ModalState modal;
  std::string digitBuf;  // the digits of a coordinate of 20 digits or more
  std::string_view line;
  while (drillData.ReadLine(line)) {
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
      bool inTable = modal.toolNo >= 0 && modal.toolNo <= kMaxToolNo;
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
        observer->CoordinateLine(x, y);
      }
    }
  }
}

}  // namespace kaltrovin
