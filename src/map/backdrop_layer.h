#pragma once
// The panorama (distant view, drawn behind everything) or the fog (drawn over the upper tiles) of the map
// screen: an image chosen by gSystem's settings that scrolls by itself, follows the display origin by a
// parallax divisor, shakes with the map, repeats in both directions and takes part in the pan/zoom.
// Offsets are in eighths of a pixel.

#include <array>
#include <cstdint>
#include <string>

// Hands a by-name setting text to the text layer, which turns its control codes back into plain text.
using BackdropTextDecompiler = std::string (*)(const std::string& text);
extern BackdropTextDecompiler gBackdropTextDecompiler;

class BackdropLayer {
 public:
  // Take the layer's number setting and load its image.
  void ChangePanorama();
  void ChangeFog();
  // Take a by-name setting text (file name and optional speed and parallax lines) and load its image.
  void ApplyPanoramaText();
  void ApplyFogText();
  // One frame of scrolling.
  void UpdatePanoramaScroll();
  void UpdateFogScroll();
  // Draw the layer over the screen, first changing or applying a new setting.
  void DrawPanorama();
  void DrawFog();

  int32_t shownNumber = -1;
  int32_t imageSlot = -1;  // image-cache slot, -1 none
  int32_t imageWidth = 2, imageHeight = 2;
  std::array<int32_t, 2> pairA{};  // panorama: drawn offset; fog: scroll accumulator
  std::array<int32_t, 2> pairB{};  // panorama: scroll accumulator; fog: drawn offset

 private:
  struct Roles;
  Roles PanoramaRoles();
  Roles FogRoles();
  void Change(const Roles& roles);
  void ApplyText(const Roles& roles);
  // Reports the layer's image as missing (by its name or by its number, which also empties the setting's
  // file name) and leaves the layer without an image.
  void Missing(const Roles& roles, bool byName, const std::string& name);
  void Scroll(const Roles& roles);
  void Draw(const Roles& roles);
  void DrawWrapped(int image, int32_t dx8, int32_t dy8, bool opaque) const;
};

// The integer at the start of a line ("12abc" 12, "" 0).
int32_t LeadingInteger(const std::string& line);
