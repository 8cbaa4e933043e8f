#include "cli/convert/preview.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "cli/common/decimal_text.h"
#include "cli/common/text_output.h"
#include "cli/common/words.h"
#include "cli/convert/summary.h"
#include "platform/files.h"
#include "text/cp1252.h"

namespace kaltrovin {
namespace {

// Sizes in pixels.
constexpr double kMapSize = 720;        // the longer side of the holes' extent
constexpr double kMargin = 24;          // around the picture
constexpr double kTitleSpace = 30;      // above the map, for the title
constexpr double kTickLabelSpace = 48;  // left of the map, for the Y axis' lengths
constexpr double kTick = 5;             // the length of a tick on the map's border
constexpr double kMapPadding = 12;      // between the outermost holes and the map's border
constexpr double kCrossHalf = 4;        // half the width of the mark of a zero radius
constexpr double kSmallestMark = 1.5;   // a hole drawn smaller would not be seen
constexpr double kRingGap = 4;          // between a hole's mark and the ring around it
constexpr double kSmallestRing = 8;
constexpr double kSwatchRadius = 6;    // the legend's mark of a tool with a radius
constexpr double kLegendGap = 40;      // between map and legend
constexpr double kLegendWidth = 260;   // tool, diameter and holes columns, and the notes
constexpr double kRowHeight = 22;      // of a legend row
constexpr double kScaleBarSpace = 64;  // below the map: the X axis' lengths and the scale bar
constexpr double kScaleLabelSpace = 90;
constexpr double kArrow = 8;  // the length of an axis' arrowhead

constexpr std::size_t kFlushSize = std::size_t{64} * 1024;

// Okabe and Ito's palette for categorical data, which readers with any colour vision tell
// apart, without its yellow, which the map's background would swallow: at least 22 apart
// (CIEDE2000) from each other, 30 from the background and 18 from the grey of holes without a
// tool. Mid-dark colours, so that no tool's holes fade under the marks' translucency.
constexpr std::array<std::string_view, kToolColours> kToolColourList = {
    "#0072b2", "#e69f00", "#009e73", "#d55e00", "#cc79a7", "#56b4e9", "#000000",
};
constexpr std::array<MarkShape, 4> kShapes = {MarkShape::Circle, MarkShape::Square,
                                              MarkShape::Diamond, MarkShape::Triangle};
constexpr std::string_view kNoToolColour = "#7f7f7f";
constexpr std::string_view kBackground = "#f4f2e8";
constexpr std::string_view kAxisColour = "#8a8fa8";

constexpr std::string_view kUnknownUnitNote[] = {"lengths in the program's own units,",
                                                 "which are neither mm nor inches"};
constexpr std::string_view kRingNote[] = {"ringed: from a line whose X or Y has",
                                          "no number (see kaltrovin check)"};
constexpr std::string_view kEnlargedNote = "* drawn larger than true, to be seen";

// The top of the picture's parts below the title.
constexpr double kTop = kMargin + kTitleSpace;

// Whether text is whole UTF-8: each sequence of its length, no surrogate, no overlong form.
bool IsUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80                   ? 1
                               : lead >= 0xC2 && lead < 0xE0 ? 2
                               : lead >= 0xE0 && lead < 0xF0 ? 3
                               : lead >= 0xF0 && lead < 0xF5 ? 4
                                                             : 0;
    if (length == 0 || i + length > text.size()) {
      return false;
    }
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
        return false;
      }
    }
    const auto second = static_cast<unsigned char>(length > 1 ? text[i + 1] : 0);
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0) ||
        (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second >= 0x90)) {
      return false;
    }
    i += length;
  }
  return true;
}

// A text of the system (a file name) as XML character data in UTF-8. A name that is no UTF-8 on
// POSIX is taken for Windows-1252, so that the picture stays well-formed.
std::string XmlText(std::string_view systemText) {
  std::string utf8 = SystemTextToUtf8(systemText);
  if (!IsUtf8(utf8)) {
    utf8 = Cp1252ToUtf8(utf8);
  }
  std::string xml;
  for (char c : utf8) {
    switch (c) {
      case '&':
        xml += "&amp;";
        break;
      case '<':
        xml += "&lt;";
        break;
      case '>':
        xml += "&gt;";
        break;
      case '"':
        xml += "&quot;";
        break;
      default:
        // Control characters other than tab, line feed and carriage return are no XML.
        xml +=
            static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r' ? '?' : c;
    }
  }
  return xml;
}

// The SVG text, handed to the stream in pieces of kFlushSize.
class SvgOut {
 public:
  explicit SvgOut(std::FILE* stream) : stream_(stream) {}

  SvgOut& operator<<(std::string_view text) {
    buffer_ += text;
    return DrainWhenFull();
  }
  // A length or position in pixels, with two decimals.
  SvgOut& operator<<(double pixels) {
    AppendPixels(pixels);
    return DrainWhenFull();
  }
  bool Finish() {
    Drain();
    return !failed_;
  }

 private:
  SvgOut& DrainWhenFull() {
    if (buffer_.size() >= kFlushSize) {
      Drain();
    }
    return *this;
  }
  void Drain() {
    failed_ = failed_ || !Print(stream_, buffer_);
    buffer_.clear();
  }
  // Pixels as whole hundredths: the general conversion of a double took most of the preview's
  // time. Positions on the picture lie far below the limit; what lies beyond takes that.
  void AppendPixels(double pixels) {
    if (!(std::abs(pixels) < 1e12)) {
      AppendDecimal(buffer_, pixels, 2);
      return;
    }
    long long hundredths = std::llround(pixels * 100);
    if (hundredths < 0) {
      buffer_ += '-';
      hundredths = -hundredths;
    }
    char digits[24];
    char* end = std::to_chars(digits, digits + sizeof digits, hundredths / 100).ptr;
    buffer_.append(digits, end);
    buffer_ += '.';
    buffer_ += static_cast<char>('0' + hundredths % 100 / 10);
    buffer_ += static_cast<char>('0' + hundredths % 10);
  }

  std::FILE* stream_;
  std::string buffer_;
  bool failed_ = false;
};

bool HasRadius(double radius) {
  return radius > 0 && std::isfinite(radius);
}

// Where output coordinates land in the picture. Y points up, as on the machine table.
struct Frame {
  double minX;
  double maxY;
  double scale;  // pixels per output unit
  double left;   // the holes' area, in pixels
  double top;
  double width;
  double height;
  // The map's borders.
  double Left() const { return left - kMapPadding; }
  double Top() const { return top - kMapPadding; }
  double Right() const { return left + width + kMapPadding; }
  double Bottom() const { return top + height + kMapPadding; }
  double X(double x) const { return left + (x - minX) * scale; }
  double Y(double y) const { return top + (maxY - y) * scale; }
};

// Fits the holes, widened by the largest radius, and the origin into kMapSize pixels: the map
// shows where the holes lie from the machine's zero.
Frame MapFrame(const Extent& holes, double maxRadius) {
  double minX = std::min(holes.minX - maxRadius, 0.0);
  double maxX = std::max(holes.maxX + maxRadius, 0.0);
  double minY = std::min(holes.minY - maxRadius, 0.0);
  double maxY = std::max(holes.maxY + maxRadius, 0.0);
  double span = std::max(maxX - minX, maxY - minY);
  if (!(span > 0) || !std::isfinite(span)) {
    span = 1;  // a single hole at the origin, or an extent too wide for a double
  }
  double scale = kMapSize / span;
  return {minX,
          maxY,
          scale,
          kMargin + kTickLabelSpace + kMapPadding,
          kTop + kMapPadding,
          std::min((maxX - minX) * scale, kMapSize),
          std::min((maxY - minY) * scale, kMapSize)};
}

// How a tool's holes are drawn.
struct ToolStyle {
  ToolMark mark;
  double radius;  // output units
};

std::map<ToolKey, ToolStyle> ToolStyles(const DrillRecord& record) {
  std::map<ToolKey, ToolStyle> styles;
  std::size_t index = 0;
  for (const auto& [tool, use] : record.Tools()) {
    ToolMark mark = tool ? ToolMarkAt(index++) : ToolMark{kNoToolColour, MarkShape::Circle};
    styles[tool] = {mark, use.radius};
  }
  return styles;
}

double LargestRadius(const std::map<ToolKey, ToolStyle>& styles) {
  double largest = 0;
  for (const auto& [tool, style] : styles) {
    if (HasRadius(style.radius)) {
      largest = std::max(largest, style.radius);
    }
  }
  return largest;
}

// Ends an element: with a tooltip where a title is given.
void AppendEnd(SvgOut& out, std::string_view element, std::string_view title) {
  if (title.empty()) {
    out << "/>\n";
    return;
  }
  out << "><title>" << title << "</title></" << element << ">\n";
}

// The tool's mark of radius pixels at x, y, of the same area as the circle of that radius; a
// cross where there is no radius. title: the tooltip, if any.
void AppendMark(SvgOut& out, double x, double y, double radius, const ToolMark& mark,
                std::string_view title = {}) {
  if (radius <= 0) {
    out << "<path d=\"M" << x - kCrossHalf << " " << y - kCrossHalf << "l" << 2 * kCrossHalf << " "
        << 2 * kCrossHalf << "m0 " << -2 * kCrossHalf << "l" << -2 * kCrossHalf << " "
        << 2 * kCrossHalf << "\" stroke=\"" << mark.colour << "\" stroke-width=\"1.5\"";
    AppendEnd(out, "path", title);
    return;
  }
  radius = std::max(radius, kSmallestMark);
  std::string_view element = "path";
  switch (mark.shape) {
    case MarkShape::Circle:
      out << "<circle cx=\"" << x << "\" cy=\"" << y << "\" r=\"" << radius << "\"";
      element = "circle";
      break;
    case MarkShape::Square: {
      double half = radius * 0.8862;  // sqrt(pi) / 2
      out << "<rect x=\"" << x - half << "\" y=\"" << y - half << "\" width=\"" << 2 * half
          << "\" height=\"" << 2 * half << "\"";
      element = "rect";
      break;
    }
    case MarkShape::Diamond: {
      double half = radius * 1.2533;  // sqrt(pi / 2)
      out << "<path d=\"M" << x << " " << y - half << "L" << x + half << " " << y << "L" << x << " "
          << y + half << "L" << x - half << " " << y << "Z\"";
      break;
    }
    case MarkShape::Triangle: {
      double outer = radius * 1.5551;  // the circumradius of a triangle of area pi
      out << "<path d=\"M" << x << " " << y - outer << "L" << x + outer * 0.8660 << " "
          << y + outer / 2 << "L" << x - outer * 0.8660 << " " << y + outer / 2 << "Z\"";
      break;
    }
  }
  out << " fill=\"" << mark.colour << "\" stroke=\"" << mark.colour << "\"";
  AppendEnd(out, element, title);
}

void AppendRing(SvgOut& out, double x, double y, double markRadius) {
  out << "<circle cx=\"" << x << "\" cy=\"" << y << "\" r=\""
      << std::max(markRadius + kRingGap, kSmallestRing) << "\"/>\n";
}

// What hovering over a hole tells: "T3, diameter 0.800 mm, X 12.700 Y 5.080 mm, line 42".
std::string HoleTitle(const Hole& hole, const ToolStyle& style, std::string_view unit) {
  std::string title = hole.hasTool ? ToolName(hole.toolNo) : std::string("no tool");
  if (hole.hasTool) {
    title += ", diameter " + DecimalText(2 * style.radius, 3) + " " + std::string(unit);
  }
  title +=
      ", X " + DecimalText(hole.x, 3) + " Y " + DecimalText(hole.y, 3) + " " + std::string(unit);
  if (hole.sourceLine > 0) {
    title += ", line " + std::to_string(hole.sourceLine);
  }
  return title;
}

// The marks in the program's order, each with its tooltip; then a ring around each hole whose
// line has an X or Y without a number, above every mark.
void AppendHoles(SvgOut& out, const DrillRecord& record, const Frame& frame,
                 const std::map<ToolKey, ToolStyle>& styles, std::string_view unit) {
  auto placed = [](const Hole& hole) { return std::isfinite(hole.x) && std::isfinite(hole.y); };
  auto markRadius = [&](const ToolStyle& style) {
    return HasRadius(style.radius) ? style.radius * frame.scale : 0;
  };
  out << "<g id=\"holes\" fill-opacity=\"0.6\">\n";
  for (const Hole& hole : record.Holes()) {
    if (placed(hole)) {
      const ToolStyle& style = styles.at(hole.Tool());
      AppendMark(out, frame.X(hole.x), frame.Y(hole.y), markRadius(style), style.mark,
                 HoleTitle(hole, style, unit));
    }
  }
  out << "</g>\n";
  if (record.HolesFromLettersWithoutNumber() == 0) {
    return;
  }
  out << "<g id=\"rings\" fill=\"none\" stroke=\"black\" stroke-width=\"1.5\" "
         "stroke-dasharray=\"3 2\">\n";
  for (const Hole& hole : record.Holes()) {
    if (hole.letterWithoutNumber && placed(hole)) {
      AppendRing(out, frame.X(hole.x), frame.Y(hole.y), markRadius(styles.at(hole.Tool())));
    }
  }
  out << "</g>\n";
}

// Each slot as the area its tool sweeps: its centre line stroked with the tool's diameter and
// round ends. The picture shows the table as seen from above, so a clockwise arc stays clockwise
// (SVG's sweep flag 1).
void AppendSlots(SvgOut& out, std::span<const SlotShape> slots, const Frame& frame,
                 const std::map<ToolKey, ToolStyle>& styles) {
  if (slots.empty()) {
    return;
  }
  out << "<g id=\"slots\" fill=\"none\" stroke-linecap=\"round\" stroke-opacity=\"0.3\">\n";
  for (const SlotShape& slot : slots) {
    auto style = styles.find(slot.tool);
    if (style == styles.end() || !HasRadius(style->second.radius)) {
      continue;
    }
    out << "<path d=\"M" << frame.X(slot.startX) << " " << frame.Y(slot.startY);
    if (slot.arc) {
      const double radius = std::hypot(slot.startX - slot.centreX, slot.startY - slot.centreY);
      const double from = std::atan2(slot.startY - slot.centreY, slot.startX - slot.centreX);
      const double to = std::atan2(slot.endY - slot.centreY, slot.endX - slot.centreX);
      double turn = slot.clockwise ? from - to : to - from;
      turn += turn <= 0 ? 2 * std::numbers::pi : 0;
      const double r = radius * frame.scale;
      const std::string_view sweep = slot.clockwise ? " 1 " : " 0 ";
      if (turn >= 2 * std::numbers::pi) {
        // A full circle: two halves, through the point opposite the start.
        out << "A" << r << " " << r << " 0 0" << sweep << frame.X(2 * slot.centreX - slot.startX)
            << " " << frame.Y(2 * slot.centreY - slot.startY);
      }
      out << "A" << r << " " << r << (turn > std::numbers::pi ? " 0 1" : " 0 0") << sweep
          << frame.X(slot.endX) << " " << frame.Y(slot.endY);
    } else {
      out << "L" << frame.X(slot.endX) << " " << frame.Y(slot.endY);
    }
    out << "\" stroke=\"" << style->second.mark.colour << "\" stroke-width=\""
        << 2 * style->second.radius * frame.scale << "\"/>\n";
  }
  out << "</g>\n";
}

// The lines X 0 and Y 0 across the map, with arrowheads at their positive ends, and the origin
// (whose lengths the ticks give).
void AppendAxes(SvgOut& out, const Frame& frame) {
  double x0 = frame.X(0);
  double y0 = frame.Y(0);
  double right = frame.Right();
  out << "<g id=\"axes\" stroke=\"" << kAxisColour << "\" fill=\"" << kAxisColour << "\">\n";
  const double top = frame.Top();
  out << "<path d=\"M" << frame.Left() << " " << y0 << "H" << right << "M" << x0 << " "
      << frame.Bottom() << "V" << top << "\" fill=\"none\"/>\n";
  out << "<path d=\"M" << right << " " << y0 << "l" << -kArrow << " " << -kArrow / 2 << "v"
      << kArrow << "ZM" << x0 << " " << top << "l" << -kArrow / 2 << " " << kArrow << "h" << kArrow
      << "Z\" stroke=\"none\"/>\n";
  out << "<circle cx=\"" << x0 << "\" cy=\"" << y0 << "\" r=\"3\" fill=\"none\"/>\n";
  double xLabelY = y0 - top > 20 ? y0 - 6 : y0 + 16;  // below the axis where it runs on top
  out << "<g stroke=\"none\"><text x=\"" << right - 12 << "\" y=\"" << xLabelY
      << "\">X</text><text x=\"" << x0 + 8 << "\" y=\"" << top + 14 << "\">Y</text></g>\n</g>\n";
}

// One text row of the legend's three columns.
void AppendLegendRow(SvgOut& out, double x, double y, std::string_view tool,
                     std::string_view diameter, std::string_view holes) {
  out << "<text y=\"" << y << "\"><tspan x=\"" << x + 20 << "\">" << tool << "</tspan><tspan x=\""
      << x + 90 << "\">" << diameter << "</tspan><tspan x=\"" << x + 180 << "\">" << holes
      << "</tspan></text>\n";
}

// A line of text below the legend's rows.
struct LegendNote {
  std::string text;
  bool ringSwatch = false;  // a ring before it, as around a hole
};

// Whether a tool's holes are drawn larger than they are.
bool Enlarged(const ToolStyle& style, const Frame& frame) {
  return HasRadius(style.radius) && style.radius * frame.scale < kSmallestMark;
}

bool AnyEnlarged(const std::map<ToolKey, ToolStyle>& styles, const Frame& frame) {
  return std::any_of(styles.begin(), styles.end(),
                     [&](const auto& entry) { return Enlarged(entry.second, frame); });
}

std::vector<LegendNote> LegendNotes(const DrillRecord& record, LengthUnit unit, bool enlarged) {
  std::vector<LegendNote> notes{{Counted(record.HoleCount(), "hole")}};
  switch (unit) {
    case LengthUnit::Millimetre:
      notes.push_back({"lengths in mm"});
      break;
    case LengthUnit::Inch:
      notes.push_back({"lengths in inches"});
      break;
    case LengthUnit::Unknown:
      notes.push_back({std::string(kUnknownUnitNote[0])});
      notes.push_back({std::string(kUnknownUnitNote[1])});
      break;
  }
  if (enlarged) {
    notes.push_back({std::string(kEnlargedNote)});
  }
  if (record.HolesFromLettersWithoutNumber() > 0) {
    notes.push_back({std::string(kRingNote[0]), true});
    notes.push_back({std::string(kRingNote[1])});
  }
  return notes;
}

double LegendHeight(const DrillRecord& record, const std::vector<LegendNote>& notes) {
  return 14 + kRowHeight * static_cast<double>(1 + record.Tools().size() + notes.size());
}

void AppendLegend(SvgOut& out, const DrillRecord& record, double x, double top,
                  const std::map<ToolKey, ToolStyle>& styles, const Frame& frame,
                  const std::vector<LegendNote>& notes, LengthUnit unit) {
  out << "<g id=\"legend\">\n<g font-weight=\"bold\">\n";
  double y = top + 14;
  // The program's own units are said below the rows: "diameter units" would not fit.
  const std::string diameter = unit == LengthUnit::Unknown
                                   ? std::string("diameter")
                                   : "diameter " + std::string(UnitSymbol(unit));
  AppendLegendRow(out, x, y, "tool", diameter, "holes");
  out << "</g>\n";
  for (const auto& [tool, use] : record.Tools()) {
    y += kRowHeight;
    const ToolStyle& style = styles.at(tool);
    out << "<g fill-opacity=\"0.6\">\n";
    AppendMark(out, x + kSwatchRadius, y - 4, HasRadius(use.radius) ? kSwatchRadius : 0,
               style.mark);
    out << "</g>\n";
    const std::string diameter =
        tool ? DecimalText(2 * use.radius, 3) + (Enlarged(style, frame) ? " *" : "") : "-";
    AppendLegendRow(out, x, y, tool ? ToolName(*tool) : "no tool", diameter,
                    std::to_string(use.holes));
  }
  for (std::size_t i = 0; i < notes.size(); ++i) {
    y += kRowHeight;
    if (notes[i].ringSwatch) {
      out << "<g fill=\"none\" stroke=\"black\" stroke-width=\"1.5\" stroke-dasharray=\"3 2\">\n";
      AppendRing(out, x + kSwatchRadius, y + kRowHeight / 2 - 4, 0);
      out << "</g>\n";
    }
    out << "<text x=\"" << x + (i == 0 ? 0 : 20) << "\" y=\"" << y << "\" fill=\"#555\">"
        << notes[i].text << "</text>\n";
  }
  out << "</g>\n";
}

// The largest 1, 2 or 5 times a power of ten that is at most limit.
double RoundLength(double limit) {
  double power = std::pow(10.0, std::floor(std::log10(limit)));
  for (double factor : {5.0, 2.0}) {
    if (factor * power <= limit) {
      return factor * power;
    }
  }
  return power;
}

// A bar of a round length below the map, in the program's units.
struct ScaleBar {
  double length;  // output units
  double pixels;
};

ScaleBar ScaleBarOf(const Frame& frame) {
  double length = RoundLength(kMapSize / frame.scale / 4);
  return {length, length * frame.scale};
}

// The decimals that a multiple of the bar's length needs.
int Decimals(const ScaleBar& bar) {
  return std::max(0, static_cast<int>(-std::floor(std::log10(bar.length))));
}

// Ticks at the multiples of the bar's length on the map's bottom and left border, with their
// lengths: where the axes' lengths can be read off.
void AppendTicks(SvgOut& out, const Frame& frame, const ScaleBar& bar) {
  const double step = bar.length;
  const int decimals = Decimals(bar);
  const double firstX = std::ceil((frame.minX - kMapPadding / frame.scale) / step);
  const double lastX = std::floor((frame.minX + (frame.width + kMapPadding) / frame.scale) / step);
  const double minY = frame.maxY - (frame.height + kMapPadding) / frame.scale;
  const double firstY = std::ceil(minY / step);
  const double lastY = std::floor((frame.maxY + kMapPadding / frame.scale) / step);
  if (!(lastX - firstX < 100 && lastY - firstY < 100)) {
    return;  // an extent that a double cannot hold in steps
  }
  out << "<g id=\"ticks\" stroke=\"" << kAxisColour << "\" font-size=\"11\">\n";
  // + 0.0: the ceiling of a small negative number is -0, which is written "-0".
  for (double k = firstX + 0.0; k <= lastX; ++k) {
    const double x = frame.X(k * step);
    out << "<path d=\"M" << x << " " << frame.Bottom() << "v" << kTick << "\"/><text x=\"" << x
        << "\" y=\"" << frame.Bottom() + kTick + 12 << "\" text-anchor=\"middle\" stroke=\"none\">"
        << DecimalText(k * step, decimals) << "</text>\n";
  }
  for (double k = firstY + 0.0; k <= lastY; ++k) {
    const double y = frame.Y(k * step);
    out << "<path d=\"M" << frame.Left() << " " << y << "h" << -kTick << "\"/><text x=\""
        << frame.Left() - kTick - 3 << "\" y=\"" << y + 4
        << "\" text-anchor=\"end\" stroke=\"none\">" << DecimalText(k * step, decimals)
        << "</text>\n";
  }
  out << "</g>\n";
}

void AppendScaleBar(SvgOut& out, const Frame& frame, const ScaleBar& bar, std::string_view unit) {
  int decimals = Decimals(bar);
  double x0 = frame.Left();
  double x1 = x0 + bar.pixels;
  double y = frame.Bottom() + kScaleBarSpace * 0.75;
  out << "<g id=\"scale\" stroke=\"black\">\n";
  out << "<path d=\"M" << x0 << " " << y - 5 << "V" << y << "H" << x1 << "V" << y - 5
      << "\" fill=\"none\"/>\n";
  out << "<text x=\"" << x1 + 8 << "\" y=\"" << y << "\" stroke=\"none\">"
      << DecimalText(bar.length, decimals) << " " << unit << "</text>\n</g>\n";
}

// "board.drl: 23 holes with 4 tools", as the summary counts them.
std::string TitleText(const DrillRecord& record, std::string_view drillName) {
  const auto tools = static_cast<std::size_t>(std::count_if(
      record.Tools().begin(), record.Tools().end(), [](const auto& entry) { return entry.first; }));
  return XmlText(drillName) + ": " + Counted(record.HoleCount(), "hole") + " with " +
         Counted(tools, "tool");
}

// The document with its title, which a browser shows as the page's name, and the title on top.
void AppendStart(SvgOut& out, double width, double height, std::string_view title) {
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\""
      << width << "\" height=\"" << height << "\" viewBox=\"0 0 " << width << " " << height
      << "\" font-family=\"sans-serif\" font-size=\"13\">\n<title>Drill map of " << title
      << "</title>\n<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n"
      << "<text id=\"title\" x=\"" << kMargin << "\" y=\"" << kMargin + 8
      << "\" font-size=\"16\" font-weight=\"bold\">" << title << "</text>\n";
}

}  // namespace

ToolMark ToolMarkAt(std::size_t index) {
  return {kToolColourList[index % kToolColours], kShapes[(index / kToolColours) % kShapes.size()]};
}

bool WritePreview(const DrillRecord& record, const PreviewLabels& labels, std::FILE* stream,
                  std::span<const SlotShape> slots) {
  SvgOut out(stream);
  const std::string title = TitleText(record, labels.drillName);
  const std::optional<Extent>& extent = record.HoleExtent();
  if (!extent) {
    const double width = std::max(320.0, 2 * kMargin + 9 * static_cast<double>(title.size()));
    AppendStart(out, width, kTop + 48, title);
    out << "<text x=\"" << kMargin << "\" y=\"" << kTop + 20
        << "\">no holes to draw</text>\n</svg>\n";
    return out.Finish();
  }
  const std::string_view unit = UnitSymbol(labels.unit);
  std::map<ToolKey, ToolStyle> styles = ToolStyles(record);
  Frame frame = MapFrame(*extent, LargestRadius(styles));
  ScaleBar bar = ScaleBarOf(frame);
  std::vector<LegendNote> notes = LegendNotes(record, labels.unit, AnyEnlarged(styles, frame));
  double legendX =
      std::max(frame.Right(), frame.Left() + bar.pixels + kScaleLabelSpace) + kLegendGap;
  double width = legendX + kLegendWidth + kMargin;
  double height =
      std::max(frame.Bottom() + kScaleBarSpace, kTop + LegendHeight(record, notes)) + kMargin;

  AppendStart(out, width, height, title);
  out << "<rect x=\"" << frame.Left() << "\" y=\"" << frame.Top() << "\" width=\""
      << frame.Right() - frame.Left() << "\" height=\"" << frame.Bottom() - frame.Top()
      << "\" fill=\"" << kBackground << "\" stroke=\"#c9c4ad\"/>\n";
  AppendAxes(out, frame);
  AppendTicks(out, frame, bar);
  AppendSlots(out, slots, frame, styles);
  AppendHoles(out, record, frame, styles, unit);
  AppendScaleBar(out, frame, bar, unit);
  AppendLegend(out, record, legendX, kTop, styles, frame, notes, labels.unit);
  out << "</svg>\n";
  return out.Finish();
}

}  // namespace kaltrovin
