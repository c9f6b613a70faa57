#pragma once
// The option group that may open the name of an inline image: "<CUT/X x1-x2/Y y1-y2>", "<ANIME/X c/Y r/w>" or
// "<DIV/X c/Y r/i>", and the part of the image each one shows.

#include <string>

struct InlineImageOptions {
  enum Kind { WHOLE, CUT, ANIME, DIV } kind = WHOLE;
  int a1 = 0, a2 = 0, b1 = 0, b2 = 0;  // CUT: x1, x2, y1, y2
  int columns = 1, rows = 1, value = 1;  // ANIME: the wait; DIV: the cell (from 1)
  std::string file;                      // the name after the group
};

// Splits the options from the file name; a name without a recognised group is WHOLE and kept whole.
InlineImageOptions ParseInlineImageName(const std::string& name);

struct ImageRect {
  int x = 0, y = 0, width = 0, height = 0;
};

// The part of an image of the given size that the options show, at the frame counter (ANIME). A CUT
// rectangle is clamped to the image (an empty one has no width or height).
ImageRect InlineImageRect(const InlineImageOptions& options, int imageWidth, int imageHeight, int frameCounter);
