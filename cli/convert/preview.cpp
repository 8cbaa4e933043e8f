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
#include "cli/convert/summary.h"
#include "platform/files.h"

namespace kaltrovin {
namespace {

// Sizes in pixels.
constexpr double kMapSize = 720;       // the longer side of the holes' extent
constexpr double kMargin = 24;         // around the picture
constexpr double kMapPadding = 12;     // between the outermost holes and the map's border
constexpr double kCrossHalf = 4;       // half the width of the mark of a zero radius
constexpr double kSmallestMark = 1.5;  // a hole drawn smaller would not be seen
constexpr double kRingGap = 4;         // between a hole's mark and the ring around it
constexpr double kSmallestRing = 8;
constexpr double kSwatchRadius = 6;    // the legend's mark of a tool with a radius
constexpr double kLegendGap = 40;      // between map and legend
constexpr double kLegendWidth = 260;   // tool, diameter and holes columns, and the notes
constexpr double kRowHeight = 22;      // of a legend row
constexpr double kScaleBarSpace = 48;  // below the map
constexpr double kScaleLabelSpace = 90;
constexpr double kArrow = 8;  // the length of an axis' arrowhead

constexpr std::size_t kFlushSize = std::size_t{64} * 1024;

// Chosen from the sRGB colours of lightness 25 to 72 for the greatest smallest CIEDE2000
// distance among them (25), each at least 30 from the map's background and 18 from the grey of
// holes without a tool and from black.
constexpr std::array<std::string_view, kToolColours> kToolColourList = {
    "#1f77b4", "#99bb00", "#ff5500", "#224411", "#ff00ee", "#771133",
    "#00aa99", "#774400", "#4400cc", "#aaaaee", "#ff8899", "#dd9900",
};
constexpr std::array<MarkShape, 4> kShapes = {MarkShape::Circle, MarkShape::Square,
                                              MarkShape::Diamond, MarkShape::Triangle};
constexpr std::string_view kNoToolColour = "#7f7f7f";
constexpr std::string_view kBackground = "#f4f2e8";
constexpr std::string_view kAxisColour = "#8a8fa8";

// The program's lengths as the usual profile makes them; the preview cannot know them.
constexpr std::string_view kUnitNote[] = {"lengths in the program's units,",
                                          "millimetres with the usual profile"};
constexpr std::string_view kRingNote[] = {"ringed: from a line whose X or Y has",
                                          "no number (see kaltrovin check)"};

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
  // The map's right and bottom border.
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
          kMargin + kMapPadding,
          kMargin + kMapPadding,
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

// The tool's mark of radius pixels at x, y, of the same area as the circle of that radius; a
// cross where there is no radius.
void AppendMark(SvgOut& out, double x, double y, double radius, const ToolMark& mark) {
  if (radius <= 0) {
    out << "<path d=\"M" << x - kCrossHalf << " " << y - kCrossHalf << "l" << 2 * kCrossHalf << " "
        << 2 * kCrossHalf << "m0 " << -2 * kCrossHalf << "l" << -2 * kCrossHalf << " "
        << 2 * kCrossHalf << "\" stroke=\"" << mark.colour << "\" stroke-width=\"1.5\"/>\n";
    return;
  }
  radius = std::max(radius, kSmallestMark);
  switch (mark.shape) {
    case MarkShape::Circle:
      out << "<circle cx=\"" << x << "\" cy=\"" << y << "\" r=\"" << radius << "\"";
      break;
    case MarkShape::Square: {
      double half = radius * 0.8862;  // sqrt(pi) / 2
      out << "<rect x=\"" << x - half << "\" y=\"" << y - half << "\" width=\"" << 2 * half
          << "\" height=\"" << 2 * half << "\"";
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
  out << " fill=\"" << mark.colour << "\" stroke=\"" << mark.colour << "\"/>\n";
}

void AppendRing(SvgOut& out, double x, double y, double markRadius) {
  out << "<circle cx=\"" << x << "\" cy=\"" << y << "\" r=\""
      << std::max(markRadius + kRingGap, kSmallestRing) << "\"/>\n";
}

// The marks in the program's order; then a ring around each hole whose line has an X or Y
// without a number, above every mark.
void AppendHoles(SvgOut& out, const DrillRecord& record, const Frame& frame,
                 const std::map<ToolKey, ToolStyle>& styles) {
  auto placed = [](const Hole& hole) { return std::isfinite(hole.x) && std::isfinite(hole.y); };
  auto markRadius = [&](const ToolStyle& style) {
    return HasRadius(style.radius) ? style.radius * frame.scale : 0;
  };
  out << "<g id=\"holes\" fill-opacity=\"0.6\">\n";
  for (const Hole& hole : record.Holes()) {
    if (placed(hole)) {
      const ToolStyle& style = styles.at(hole.Tool());
      AppendMark(out, frame.X(hole.x), frame.Y(hole.y), markRadius(style), style.mark);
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

// The lines X 0 and Y 0 across the map, with arrowheads at their positive ends, and the origin.
void AppendAxes(SvgOut& out, const Frame& frame) {
  double x0 = frame.X(0);
  double y0 = frame.Y(0);
  double right = frame.Right();
  out << "<g id=\"axes\" stroke=\"" << kAxisColour << "\" fill=\"" << kAxisColour << "\">\n";
  out << "<path d=\"M" << kMargin << " " << y0 << "H" << right << "M" << x0 << " " << frame.Bottom()
      << "V" << kMargin << "\" fill=\"none\"/>\n";
  out << "<path d=\"M" << right << " " << y0 << "l" << -kArrow << " " << -kArrow / 2 << "v"
      << kArrow << "ZM" << x0 << " " << kMargin << "l" << -kArrow / 2 << " " << kArrow << "h"
      << kArrow << "Z\" stroke=\"none\"/>\n";
  out << "<circle cx=\"" << x0 << "\" cy=\"" << y0 << "\" r=\"3\" fill=\"none\"/>\n";
  double xLabelY = y0 - kMargin > 20 ? y0 - 6 : y0 + 16;  // below the axis where it runs on top
  out << "<g stroke=\"none\"><text x=\"" << right - 12 << "\" y=\"" << xLabelY
      << "\">X</text><text x=\"" << x0 + 8 << "\" y=\"" << kMargin + 14 << "\">Y</text><text x=\""
      << x0 - 14 << "\" y=\"" << y0 + 16 << "\">0</text></g>\n</g>\n";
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

std::vector<LegendNote> LegendNotes(const DrillRecord& record) {
  std::vector<LegendNote> notes{{Counted(record.HoleCount(), "hole")},
                                {std::string(kUnitNote[0])},
                                {std::string(kUnitNote[1])}};
  if (record.HolesFromLettersWithoutNumber() > 0) {
    notes.push_back({std::string(kRingNote[0]), true});
    notes.push_back({std::string(kRingNote[1])});
  }
  return notes;
}

double LegendHeight(const DrillRecord& record) {
  return 14 +
         kRowHeight * static_cast<double>(1 + record.Tools().size() + LegendNotes(record).size());
}

void AppendLegend(SvgOut& out, const DrillRecord& record, double x, double top,
                  const std::map<ToolKey, ToolStyle>& styles) {
  out << "<g id=\"legend\">\n<g font-weight=\"bold\">\n";
  double y = top + 14;
  AppendLegendRow(out, x, y, "tool", "diameter", "holes");
  out << "</g>\n";
  for (const auto& [tool, use] : record.Tools()) {
    y += kRowHeight;
    const ToolStyle& style = styles.at(tool);
    out << "<g fill-opacity=\"0.6\">\n";
    AppendMark(out, x + kSwatchRadius, y - 4, HasRadius(use.radius) ? kSwatchRadius : 0,
               style.mark);
    out << "</g>\n";
    AppendLegendRow(out, x, y, tool ? ToolName(*tool) : "no tool",
                    tool ? DecimalText(2 * use.radius, 3) : "-", std::to_string(use.holes));
  }
  std::vector<LegendNote> notes = LegendNotes(record);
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

void AppendScaleBar(SvgOut& out, const Frame& frame, const ScaleBar& bar) {
  int decimals = std::max(0, static_cast<int>(-std::floor(std::log10(bar.length))));
  double x0 = kMargin;
  double x1 = kMargin + bar.pixels;
  double y = frame.Bottom() + kScaleBarSpace / 2;
  out << "<g id=\"scale\" stroke=\"black\">\n";
  out << "<path d=\"M" << x0 << " " << y - 5 << "V" << y << "H" << x1 << "V" << y - 5
      << "\" fill=\"none\"/>\n";
  out << "<text x=\"" << x1 + 8 << "\" y=\"" << y << "\" stroke=\"none\">"
      << DecimalText(bar.length, decimals) << " units</text>\n</g>\n";
}

void AppendStart(SvgOut& out, double width, double height) {
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\""
      << width << "\" height=\"" << height << "\" viewBox=\"0 0 " << width << " " << height
      << "\" font-family=\"sans-serif\" font-size=\"13\">\n<title>Drill map</title>\n"
         "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
}

}  // namespace

ToolMark ToolMarkAt(std::size_t index) {
  return {kToolColourList[index % kToolColours], kShapes[(index / kToolColours) % kShapes.size()]};
}

bool WritePreview(const DrillRecord& record, std::FILE* stream, std::span<const SlotShape> slots) {
  SvgOut out(stream);
  const std::optional<Extent>& extent = record.HoleExtent();
  if (!extent) {
    AppendStart(out, 240, 64);
    out << "<text x=\"24\" y=\"36\">no holes to draw</text>\n</svg>\n";
    return out.Finish();
  }
  std::map<ToolKey, ToolStyle> styles = ToolStyles(record);
  Frame frame = MapFrame(*extent, LargestRadius(styles));
  ScaleBar bar = ScaleBarOf(frame);
  double legendX = std::max(frame.Right(), kMargin + bar.pixels + kScaleLabelSpace) + kLegendGap;
  double width = legendX + kLegendWidth + kMargin;
  double height =
      std::max(frame.Bottom() + kScaleBarSpace, kMargin + LegendHeight(record)) + kMargin;

  AppendStart(out, width, height);
  out << "<rect x=\"" << kMargin << "\" y=\"" << kMargin << "\" width=\"" << frame.Right() - kMargin
      << "\" height=\"" << frame.Bottom() - kMargin << "\" fill=\"" << kBackground
      << "\" stroke=\"#c9c4ad\"/>\n";
  AppendAxes(out, frame);
  AppendSlots(out, slots, frame, styles);
  AppendHoles(out, record, frame, styles);
  AppendScaleBar(out, frame, bar);
  AppendLegend(out, record, legendX, kMargin, styles);
  out << "</svg>\n";
  return out.Finish();
}

}  // namespace kaltrovin
