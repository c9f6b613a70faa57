#pragma once
// Images loaded once per file name and shared: the whole image and the cells it is divided into (character
// sheets, tile sheets, window skins). Emptied at the title restart, at map changes, after a load and by the
// reset key; reloaded in place when the graphics device is reset or the screen is re-created.

#include <map>
#include <string>
#include <vector>

class ImageCache {
 public:
  std::map<std::string, int> names;     // file name as the caller gave it -> slot
  std::vector<std::vector<int>> slots;  // per slot: the whole image, then the cells row by row
  std::vector<int> columns;             // per slot
  std::vector<int> rows;                // per slot

  // Size mode 1: the first two arguments are the cell width and height in pixels; otherwise the numbers of
  // columns and rows. True when the name is cached (already, with its first division, or now). Memory
  // refused while the file is read or decoded is no fault of the file: nothing is reported and
  // std::bad_alloc goes on (the run's out-of-memory ending).
  bool Load(int columnsOrWidth, int rowsOrHeight, int sizeMode, const std::string& name);
  // Mode 0: decode every file again into the handles it has; mode 1: new handles, divided again. An image
  // that cannot be read is reported and its slot left empty; the others are still reloaded. True when every
  // file could be read.
  bool ReloadAll(int mode);
  // Deletes every handle and empties the cache. Always true.
  bool Clear();

  // The cell (x, y) of a slot, or -1 outside the slot.
  int Cell(int slot, int x, int y) const;
  // The whole image of a slot, or -1 when there is no such slot or a failed reload emptied it.
  int Whole(int slot) const;
};

extern ImageCache gImageCache;

// Loads and divides an image without the cache. With `cells` and more than one column or row, `cells` gets
// the whole image followed by the cells row by row. -1 when the image cannot be loaded (reported unless
// `quiet` for a missing file).
int LoadImageFile(int columns, int rows, std::vector<int>* cells, bool quiet, const std::string& name);
