/*
 * Filters a picture on a private copy of its image. The first filter makes the copy and puts it in
 * place of the image and cell handles, which are set aside; later filters work on the same copy
 * and so add up. The filter list is kept apart from the copy, so the same result can be built
 * again on another image. Going back always ends in ForgetFilterCopy, with or without deleting the
 * copy's images first.
 */
#include "picture/picture_filter.h"

#include <algorithm>
#include <vector>

#include "picture/picture_math.h"
#include "platform/graphics/blend.h"
#include "platform/graphics/draw.h"
#include "platform/graphics/filter.h"
#include "platform/graphics/image.h"
#include "platform/graphics/screen.h"
#include "state/saturate.h"

namespace {

bool IsShape(const Zere_Picture& p) { return p.windowKind != 0 && p.shapeKind >= 0; }

// Draw target, blend and brightness as they were, whatever the copy changed.
class SavedDrawState {
 public:
  SavedDrawState() : target_(platform::GetDrawTarget()) {
    platform::GetBlendMode(&mode_, &param_);
    platform::GetDrawBrightness(&r_, &g_, &b_);
  }
  ~SavedDrawState() {
    platform::SetDrawTarget(target_);
    platform::SetBlendMode(mode_, param_);
    platform::SetDrawBrightness(r_, g_, b_);
  }
  SavedDrawState(const SavedDrawState&) = delete;
  SavedDrawState& operator=(const SavedDrawState&) = delete;

 private:
  int target_, mode_ = 0, param_ = 255, r_ = 255, g_ = 255, b_ = 255;
};

// Cells over the image: the whole image, or a columns x rows grid, rows outer.
std::vector<int32_t> GridCells(int image, int32_t columns, int32_t rows, bool whole) {
  int w = 0, h = 0;
  platform::GetImageSize(image, &w, &h);
  if (whole) return {platform::DeriveImage(0, 0, w, h, image)};
  // At least one column and row, so the divisions below are defined. An image of 100 x 50 in 4
  // columns and 2 rows gives cells of 25 x 25.
  columns = std::max(1, columns), rows = std::max(1, rows);
  std::vector<int> cells;
  platform::SplitImageBySize(image, w / columns, h / rows, columns, rows, &cells);
  return {cells.begin(), cells.end()};
}

}  // namespace

void Zere_Picture::MakeFilterCopy() {
  if (filterImage != -1) return;
  const bool window = windowKind != 0;
  int w = 0, h = 0;
  platform::GetImageSize(imageHandle, &w, &h);
  // Soft rendering takes the same path: the screen copy gives the same pixels as a reloaded file.
  const int copy = platform::MakeScreen(std::max(1, w), std::max(1, h), true);
  {
    SavedDrawState saved;
    platform::SetDrawTarget(copy);
    // Without blending and at full brightness the copy takes the image's pixels unchanged,
    // whatever state the last drawing left.
    platform::SetBlendMode(platform::BLEND_NONE, 255);
    platform::SetDrawBrightness(255, 255, 255);
    platform::DrawImage(0, 0, imageHandle, true);
  }
  // The original handles must be set aside before the copy replaces them, or there would be no way
  // back.
  unfilteredImage = imageHandle;
  unfilteredCellHandles = cellHandles;
  filterImage = imageHandle = copy;
  // A window is cut 3 by 3, other pictures by their split; with a source rectangle there is a
  // single cell over the whole copy.
  cellHandles = GridCells(copy, window ? 3 : splitX, window ? 3 : splitY, sourceRectOn != 0);
}

void Zere_Picture::DropFilterCopy() {
  if (filterImage == -1) return;
  ReleaseFilterCopy(*this);
  filters.clear();
}

void ForgetFilterCopy(Zere_Picture& p) {
  if (p.filterImage == -1) return;
  p.imageHandle = p.unfilteredImage;
  p.cellHandles = std::move(p.unfilteredCellHandles);
  // A moved-from vector has no guaranteed content, so it is emptied explicitly.
  p.unfilteredCellHandles.clear();
  p.filterImage = p.unfilteredImage = -1;
}

void ReleaseFilterCopy(Zere_Picture& p) {
  if (p.filterImage == -1) return;
  // The cells were cut from the copy and go first. The handles are restored last, since that
  // overwrites the ones needed for deleting.
  for (int32_t cell : p.cellHandles) platform::DeleteImage(cell);
  platform::DeleteImage(p.filterImage);
  ForgetFilterCopy(p);
}

void ReapplyPictureFilters(Zere_Picture& p) {
  if (p.imageHandle == 0 || p.imageHandle == -1) return;
  for (const std::vector<int32_t>& entry : p.filters) p.ApplyFilter(entry);
}

// 270 becomes -90, while -270 stays -270 because the remainder keeps its sign.
int32_t RelativeFilterHue(int32_t hue) { return (hue % 360 + 180) % 360 - 180; }

void GaussFilterParameters(int32_t value, int32_t& pixelWidth, int32_t& strength) {
  pixelWidth = value <= 7 ? 8 : (value <= 11 ? 16 : 32);
  // Only the first factor is limited to 16: value 10 gives 10 * 11 * 10 = 1100, value 20 gives 16
  // * 21 * 10 = 3360.
  strength = SaturateToInt32(int64_t{std::clamp(value, 0, 16)} * (int64_t{value} + 1) * 10);
}

void Zere_Picture::ApplyFilter(const std::vector<int32_t>& entry) {
  if (isString || IsShape(*this)) return;
  MakeFilterCopy();
  // Missing values of a short entry read as 0.
  const auto at = [&entry](size_t n) { return n < entry.size() ? entry[n] : 0; };
  const auto byte = [](int32_t v) { return std::clamp(v, 0, 255); };
  int32_t width = 0, strength = 0;
  switch (at(0)) {
    case 0: platform::FilterHsb(imageHandle, 0, RelativeFilterHue(at(1)), at(2), at(3)); break;
    case 1: platform::FilterHsb(imageHandle, 1, at(1), at(2), at(3)); break;
    case 2:
      GaussFilterParameters(at(1), width, strength);
      platform::FilterGauss(imageHandle, width, strength);
      break;
    case 3: platform::FilterInvert(imageHandle); break;
    case 5: platform::FilterLevels(imageHandle, byte(at(1)), byte(at(2)), 100, byte(at(3)), byte(at(4))); break;
    default: break;
  }
}

void AddPictureFilter(Zere_Picture& p, int32_t kind, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  if (p.isString || IsShape(p) || p.isMovie) return;
  p.filters.push_back({kind - 21, a1, a2, a3, a4});
  // Only the new entry is applied when the copy exists, since the copy already carries the earlier
  // ones.
  p.ApplyFilter(p.filters.back());
}

void ClearPictureFilters(Zere_Picture& p) {
  if (p.filterImage == -1) return;
  p.DropFilterCopy();
  // If no cells were set aside, they are cut again from the unfiltered image.
  if (p.cellHandles.empty()) p.cellHandles = GridCells(p.imageHandle, p.splitX, p.splitY, false);
}
