#include "cli/preview.h"

#include <algorithm>
#include <cmath>

#include "cli/decimal_text.h"
#include "cli/summary.h"

namespace kaltrovin {
namespace {

// Sizes in pixels.
constexpr double kMapSize = 720;       // the longer side of the holes' extent
constexpr double kMargin = 24;         // around the picture
constexpr double kMapPadding = 12;     // between the outermost holes and the map's border
constexpr double kCrossHalf = 4;       // half the width of the mark of a zero radius
constexpr double kSwatchRadius = 6;    // the legend's mark of a tool with a radius
constexpr double kLegendGap = 40;      // between map and legend
constexpr double kLegendWidth = 240;   // tool, radius and holes columns
constexpr double kRowHeight = 22;      // of a legend row
constexpr double kScaleBarSpace = 48;  // below the map
constexpr double kScaleLabelSpace = 60;

constexpr char kNoToolColour[] = "#7f7f7f";

std::string Px(double value) {
  return DecimalText(value, 2);
}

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

// Fits the holes, widened by the largest radius, into kMapSize pixels.
Frame MapFrame(const Extent& holes, double maxRadius) {
  double minX = holes.minX - maxRadius;
  double maxX = holes.maxX + maxRadius;
  double minY = holes.minY - maxRadius;
  double maxY = holes.maxY + maxRadius;
  double span = std::max(maxX - minX, maxY - minY);
  if (!(span > 0) || !std::isfinite(span)) {
    span = 1;  // a single hole, or an extent too wide for a double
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
  std::string colour;
  double radius;
};

// Hues spaced by the golden angle, so that neighbouring tools differ clearly.
std::string ToolColour(std::size_t index) {
  double hue = std::fmod(static_cast<double>(index) * 137.508, 360.0);
  return "hsl(" + DecimalText(hue, 1) + ", 70%, 40%)";
}

std::map<ToolKey, ToolStyle> ToolStyles(const DrillRecord& record) {
  std::map<ToolKey, ToolStyle> styles;
  std::size_t index = 0;
  for (const auto& [tool, use] : record.Tools()) {
    styles[tool] = {tool ? ToolColour(index++) : kNoToolColour, use.radius};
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

// A circle of radius pixels, or a cross where there is no radius.
void AppendMark(std::string& svg, double x, double y, double radius, const std::string& colour) {
  if (radius > 0) {
    svg += "<circle cx=\"" + Px(x) + "\" cy=\"" + Px(y) + "\" r=\"" + Px(radius) + "\" fill=\"" +
           colour + "\" fill-opacity=\"0.45\" stroke=\"" + colour + "\"/>\n";
    return;
  }
  svg += "<path d=\"M" + Px(x - kCrossHalf) + " " + Px(y - kCrossHalf) + "L" + Px(x + kCrossHalf) +
         " " + Px(y + kCrossHalf) + "M" + Px(x - kCrossHalf) + " " + Px(y + kCrossHalf) + "L" +
         Px(x + kCrossHalf) + " " + Px(y - kCrossHalf) + "\" stroke=\"" + colour +
         "\" stroke-width=\"1.5\"/>\n";
}

void AppendHoles(std::string& svg, const DrillRecord& record, const Frame& frame,
                 const std::map<ToolKey, ToolStyle>& styles) {
  svg += "<g id=\"holes\">\n";
  for (const Hole& hole : record.Holes()) {
    if (!std::isfinite(hole.x) || !std::isfinite(hole.y)) {
      continue;
    }
    const ToolStyle& style = styles.at(hole.tool);
    double radius = HasRadius(style.radius) ? style.radius * frame.scale : 0;
    AppendMark(svg, frame.X(hole.x), frame.Y(hole.y), radius, style.colour);
  }
  svg += "</g>\n";
}

// One text row of the legend's three columns.
void AppendLegendRow(std::string& svg, double x, double y, const std::string& tool,
                     const std::string& radius, const std::string& holes) {
  svg += "<text y=\"" + Px(y) + "\"><tspan x=\"" + Px(x + 20) + "\">" + tool +
         "</tspan><tspan x=\"" + Px(x + 90) + "\">" + radius + "</tspan><tspan x=\"" + Px(x + 170) +
         "\">" + holes + "</tspan></text>\n";
}

// Returns the legend's height.
double AppendLegend(std::string& svg, const DrillRecord& record, double x, double top,
                    const std::map<ToolKey, ToolStyle>& styles) {
  svg += "<g id=\"legend\">\n<g font-weight=\"bold\">\n";
  double y = top + 14;
  AppendLegendRow(svg, x, y, "tool", "radius", "holes");
  svg += "</g>\n";
  for (const auto& [tool, use] : record.Tools()) {
    y += kRowHeight;
    const ToolStyle& style = styles.at(tool);
    AppendMark(svg, x + kSwatchRadius, y - 4, HasRadius(use.radius) ? kSwatchRadius : 0,
               style.colour);
    AppendLegendRow(svg, x, y, tool ? ToolName(*tool) : "no tool",
                    tool ? DecimalText(use.radius, 3) : "-", std::to_string(use.holes));
  }
  y += kRowHeight;
  svg += "<text x=\"" + Px(x) + "\" y=\"" + Px(y) + "\" fill=\"#555\">" +
         Counted(record.HoleCount(), "hole") + "; radii and scale in output units</text>\n";
  svg += "</g>\n";
  return y - top;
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

// A bar of a round length below the map; returns its length in pixels.
double AppendScaleBar(std::string& svg, const Frame& frame) {
  double length = RoundLength(kMapSize / frame.scale / 4);
  int decimals = std::max(0, static_cast<int>(-std::floor(std::log10(length))));
  double x0 = kMargin;
  double x1 = kMargin + length * frame.scale;
  double y = frame.Bottom() + kScaleBarSpace / 2;
  svg += "<g id=\"scale\" stroke=\"black\">\n";
  svg += "<path d=\"M" + Px(x0) + " " + Px(y - 5) + "V" + Px(y) + "H" + Px(x1) + "V" + Px(y - 5) +
         "\" fill=\"none\"/>\n";
  svg += "<text x=\"" + Px(x1 + 8) + "\" y=\"" + Px(y) + "\" stroke=\"none\">" +
         DecimalText(length, decimals) + "</text>\n</g>\n";
  return x1 - x0;
}

std::string SvgStart(double width, double height) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
         Px(width) + "\" height=\"" + Px(height) + "\" viewBox=\"0 0 " + Px(width) + " " +
         Px(height) +
         "\" font-family=\"sans-serif\" font-size=\"13\">\n<title>Drill map</title>\n"
         "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
}

}  // namespace

std::string RenderPreview(const DrillRecord& record) {
  const std::optional<Extent>& extent = record.HoleExtent();
  if (!extent) {
    return SvgStart(240, 64) + "<text x=\"24\" y=\"36\">no holes to draw</text>\n</svg>\n";
  }
  std::map<ToolKey, ToolStyle> styles = ToolStyles(record);
  Frame frame = MapFrame(*extent, LargestRadius(styles));

  std::string body = "<rect x=\"" + Px(kMargin) + "\" y=\"" + Px(kMargin) + "\" width=\"" +
                     Px(frame.Right() - kMargin) + "\" height=\"" + Px(frame.Bottom() - kMargin) +
                     "\" fill=\"#f4f2e8\" stroke=\"#c9c4ad\"/>\n";
  AppendHoles(body, record, frame, styles);
  double scaleBar = AppendScaleBar(body, frame);
  double legendX = std::max(frame.Right(), kMargin + scaleBar + kScaleLabelSpace) + kLegendGap;
  double legendHeight = AppendLegend(body, record, legendX, kMargin, styles);

  double width = legendX + kLegendWidth + kMargin;
  double height = std::max(frame.Bottom() + kScaleBarSpace, kMargin + legendHeight) + kMargin;
  return SvgStart(width, height) + body + "</svg>\n";
}

}  // namespace kaltrovin
