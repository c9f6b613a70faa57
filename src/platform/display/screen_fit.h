#pragma once
// Where the game screen is shown in the main window: as large as fits with its aspect ratio kept, centred,
// with black bars on the two free sides, in every window size (the window as the magnification sized it,
// resized by the user, maximised, full screen). Window points map to game-screen pixels through the same
// rectangle.

namespace platform {

struct ScreenFit {
  int screenWidth = 1, screenHeight = 1;    // the game screen
  int areaWidth = 1, areaHeight = 1;        // the window area it is shown in
  int x = 0, y = 0, width = 1, height = 1;  // the picture inside the area (y from the top)
};

// The fit of a screen in an area; sizes that are not positive give the identity (1 x 1 in 1 x 1).
ScreenFit FitScreen(int screenWidth, int screenHeight, int areaWidth, int areaHeight);
// The fit of the screen in the main window's area of the given size (drawable pixels or window coordinates).
ScreenFit MainWindowFit(int areaWidth, int areaHeight);
// The fit in the main window's window coordinates (mouse, touch and input-method points).
ScreenFit MainWindowPointFit();

// A point of the area in game-screen pixels: the pixel under the area pixel's centre. Points over the bars
// land on the screen's nearest edge; points outside the area map on through the picture's scale (a drag
// that left the window).
void AreaToScreen(const ScreenFit& fit, int areaX, int areaY, int* x, int* y);
// The area point under the centre of a game-screen pixel. Mapping it back gives the same pixel whenever the
// picture is at least as large as the screen (a smaller one has fewer area pixels than screen pixels).
void ScreenToArea(const ScreenFit& fit, int x, int y, int* areaX, int* areaY);

}  // namespace platform
