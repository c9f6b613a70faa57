#pragma once
// The map's screen zoom: a coordinate moves away from (or toward) the zoom centre by the zoom percentage.

#include <cstdint>

// p + (p - centre) x (zoom - 100) / 100, in real numbers.
inline double ZoomAbout(double p, double centre, int32_t zoom) {
  return p + (p - centre) * (zoom - 100) / 100.0;
}

// The map zoom of a frame for the character sprites (percent Z about the pan centre) with the screen scale:
// positions become p + (p - centre) x (Z - 100) / 100 and sizes s x Z / 100, in whole game pixels.
struct MapZoom {
  int64_t zoom = 100;
  int64_t scale = 1;
  bool Plain() const { return zoom == 100 && scale == 1; }
  int64_t Position(int64_t p, int64_t centre) const { return p + (p - centre) * (zoom - 100) / 100; }
  int64_t Size(int64_t s) const { return s * zoom / 100; }
};
