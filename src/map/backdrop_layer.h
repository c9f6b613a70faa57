#pragma once
// The panorama (distant view) or the fog of the map screen. Stand-in until the map subsystem lands: it keeps
// its image number and handle, and neither scrolls nor draws.

#include <cstdint>

class BackdropLayer {
 public:
  // Advances the scroll and drawn offsets for this frame.
  void UpdatePanoramaScroll();
  void UpdateFogScroll();
  // Draws the layer over the whole screen, loading gSystem's image first when it changed.
  void DrawPanorama();
  void DrawFog();

  int32_t number = -1;  // image number; -1 none
  int32_t handle = -1;  // image handle; -1 none
};
