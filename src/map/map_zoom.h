#pragma once
// The map's screen zoom: a coordinate moves away from (or toward) the zoom centre by the zoom percentage.

#include <cstdint>

// p + (p - centre) x (zoom - 100) / 100, in real numbers.
inline double ZoomAbout(double p, double centre, int32_t zoom) { return p + (p - centre) * (zoom - 100) / 100.0; }
