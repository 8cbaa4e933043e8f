// The geometry of a slot: its centre line, straight or an arc, and the hits of its own tool that
// drill it, equally spaced from end to end and as few as keep the ridge between neighbouring hits
// within a limit.
#pragma once

#include <vector>

#include "excellon/excellon.h"

namespace kaltrovin::excellon {

// A slot shorter than this (millimetres) is drilled as one hit, at its start.
inline constexpr double kShortestSlot = 0.01;

// The centre of the arc of this radius from start to end, going clockwise or not, that turns by
// 180 degrees or less. A radius shorter than half the chord gives the half circle.
Point ArcCentre(Point start, Point end, double radius, bool clockwise);

// The angle the slot's arc turns by from start to end (radians; negative clockwise). An arc that
// ends where it starts is a full circle.
double ArcSweep(const Slot& slot);

// The length of the slot's centre line.
double CentreLineLength(const Slot& slot);

// The ridge left on the wall between two hits of a tool of this diameter whose centres lie on a
// centre line of this radius (0: straight), angle radians apart (or, straight, length apart).
double Cusp(double diameter, double centreRadius, double step);

// The hits along the centre line: the first at the start, the last at the end, equally spaced,
// as few as keep the cusp within the limit. One hit for a slot shorter than kShortestSlot; the
// two ends alone for a tool without a diameter.
std::vector<Point> SlotHits(const Slot& slot, double diameter, double cusp);

// How many hits SlotHits gives, without placing them.
std::size_t SlotHitCount(const Slot& slot, double diameter, double cusp);

}  // namespace kaltrovin::excellon
