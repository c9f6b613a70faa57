/*
 * Exercises the image cache that pictures share: a load finds or adds an entry for a file name and
 * split, and the picture takes over that entry's handles. Reloading, releasing and clearing must
 * then keep the pictures and the cache in agreement, which the tests judge by comparing handles
 * and asking platform::IsImage whether an image still exists. The picture list and the cache are
 * globals, so the fixture empties both around each test. Small PNG files in a temporary folder
 * supply the images, and captured runtime errors show which failures are reported.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "authoring/movie_writer.h"
#include "authoring/png_writer.h"
#include "authoring/temp_game_folder.h"
#include "picture/picture_filter.h"
#include "picture/picture_image_cache.h"
#include "picture/picture_image_load.h"
#include "picture/picture_image_reload.h"
#include "picture/picture_list.h"
#include "platform/graphics/image.h"
#include "platform/graphics/recording.h"
#include "platform/movie/movie.h"
#include "state/startup_globals.h"
#include "state/zere_system.h"
#include "support/fresh_game.h"
#include "support/runtime_error_capture.h"

namespace {

// Every byte is 200, so the images differ in size alone; the tests compare sizes and handles, not
// pixels.
std::vector<uint8_t> Png(int w, int h) {
  return test::EncodePng(std::vector<uint8_t>(size_t(w) * h * 4, 200), w, h, test::PngLayout::kRgba);
}

// The recording backend is chosen before any image is made, and the destructor empties the globals
// before switching back to GL, because the handles they hold belong to the recording backend.
class PictureImageCacheTest : public test::FreshGameTest {
 protected:
  PictureImageCacheTest() {
    platform::UseRecordingGraphics(64, 48);
    gPictures = PictureList();
    gPictureImageCache = PictureImageCache();
    gDataPath = folder_.Path();
    // Both spellings get the same content, so the tests also hold on a file system that ignores
    // letter case, where the second write replaces the first.
    for (const char* name : {"a.png", "A.PNG"}) folder_.WriteFile(name, Png(8, 6));
    folder_.WriteFile("wide.png", Png(100, 60));
    folder_.WriteFile("small.png", Png(10, 10));
  }
  ~PictureImageCacheTest() override {
    platform::DeleteAllMovies();
    gPictures = PictureList();
    gPictureImageCache = PictureImageCache();
    platform::UseGlGraphics();
  }
  // Shows `name` on a new picture numbered `number`.
  static Zere_Picture& Show(int32_t number, const std::string& name, int32_t sx, int32_t sy) {
    // The returned reference points into gPictures.pictures, and a later insertion may leave it
    // stale. Tests therefore read it, or copy a handle out of it, before calling Show again.
    const int32_t i = InsertPictureRange(number, number);
    gPictures.Reindex();
    Zere_Picture& p = gPictures.pictures[i];
    p.fileName = name;
    EXPECT_TRUE(LoadPictureImage(p, sx, sy, name)) << name;
    return p;
  }
  test::TempGameFolder folder_;
  test::RuntimeErrorCapture errors_;
};

TEST_F(PictureImageCacheTest, SameFileAndSplitShareOneEntryAndNamesAreCaseSensitive) {
  const int32_t first = Show(1, "a.png", 2, 2).imageHandle;
  const Zere_Picture& second = Show(2, "a.png", 2, 2);
  EXPECT_EQ(second.imageHandle, first);
  EXPECT_EQ(second.cellHandles.size(), 4u);
  EXPECT_NE(Show(3, "a.png", 1, 1).imageHandle, first);
  Show(4, "A.PNG", 2, 2);
  EXPECT_EQ(gPictureImageCache.names, (std::vector<std::string>{"a.png", "a.png", "A.PNG"}));

  // The reload matches names without regard to case, so it drops the a.png entries too. The
  // pictures then load in list order under their own spelling, and pictures 1 and 2 meet in one
  // entry again: three entries for four pictures.
  ReloadPictureImageFile("A.PNG");
  EXPECT_EQ(gPictureImageCache.names.size(), 3u) << "each picture loads its entry again";
  EXPECT_EQ(gPictureImageCache.names, (std::vector<std::string>{"a.png", "a.png", "A.PNG"}));
  EXPECT_FALSE(platform::IsImage(first)) << "every letter case was dropped";
  EXPECT_NE(gPictures.pictures[0].imageHandle, first);
  EXPECT_EQ(gPictures.pictures[0].imageHandle, gPictures.pictures[1].imageHandle);
  EXPECT_TRUE(errors_.Reports().empty());
}

TEST_F(PictureImageCacheTest, CellsOfASplit) {
  const Zere_Picture& p = Show(1, "wide.png", 3, 2);
  // 100 / 3 is 33, so the three columns cover 99 pixels and the last pixel column belongs to no
  // cell. The image width itself stays 100.
  EXPECT_EQ(p.cellWidth, 33);
  EXPECT_EQ(p.cellHeight, 30);
  EXPECT_EQ(p.imageWidth, 100);
  EXPECT_EQ(p.cellHandles.size(), 6u);
  int w = 0, h = 0;
  platform::GetImageSize(p.cellHandles[5], &w, &h);
  EXPECT_EQ(w, 33);
  EXPECT_EQ(h, 30);
}

TEST_F(PictureImageCacheTest, SplitLargerThanTheImageIsReportedOnce) {
  // Twenty columns over 10 pixels would leave cells less than a pixel wide, so the picture falls
  // back to one cell of the full width. Because the entry is stored under the 20 asked for, the
  // same request finds it later; stored under 1, it would miss and report again.
  const Zere_Picture& p = Show(1, "small.png", 20, 1);
  EXPECT_EQ(p.cellHandles.size(), 1u);
  EXPECT_EQ(p.splitX, 1);
  EXPECT_EQ(p.cellWidth, 10);
  const Zere_Picture& q = Show(2, "small.png", 20, 1);
  EXPECT_EQ(q.cellHandles.size(), 1u);
  EXPECT_EQ(errors_.Reports().size(), 1u) << "the second show finds the entry without a message";
  EXPECT_EQ(gPictureImageCache.splitsX.back(), 20) << "the entry keeps the split asked for";
}

TEST_F(PictureImageCacheTest, SplitsFromSavesAreLimitedInTheLoader) {
  Zere_Picture p;
  p.number = 7;
  // 5000 x 5000 is 25 million cells, and the INT32_MAX product does not even fit 32 bits. Both are
  // refused with a report and without a cache entry, whereas a zero or negative split is raised to
  // 1 and loads.
  EXPECT_FALSE(LoadPictureImage(p, 5000, 5000, "wide.png"));
  EXPECT_FALSE(LoadPictureImage(p, INT32_MAX, INT32_MAX, "wide.png"));
  EXPECT_EQ(errors_.Reports().size(), 2u);
  EXPECT_TRUE(gPictureImageCache.names.empty());
  EXPECT_TRUE(LoadPictureImage(p, 0, -3, "wide.png"));
  EXPECT_EQ(p.splitX, 1);
  EXPECT_EQ(p.splitY, 1);
}

TEST_F(PictureImageCacheTest, MissingFileReportsUnlessEmptyOrErrorText) {
  Zere_Picture p;
  EXPECT_FALSE(LoadPictureImage(p, 1, 1, "none.png"));
  // An empty name and the error text also fail, but silently, so the count stays at the one report
  // for none.png.
  EXPECT_FALSE(LoadPictureImage(p, 1, 1, ""));
  EXPECT_FALSE(LoadPictureImage(p, 1, 1, "<<ERROR>>"));
  ASSERT_EQ(errors_.Reports().size(), 1u);
  EXPECT_NE(errors_.Reports()[0].line2.find("none.png"), std::string::npos);
}

TEST_F(PictureImageCacheTest, ReleaseDropsTheLastUsersFileOnly) {
  Show(1, "a.png", 1, 1);
  Show(2, "a.png", 1, 1);
  Show(3, "wide.png", 1, 1);
  const int32_t wide = gPictures.pictures[2].imageHandle;

  // The notes only name candidates. ReleaseUnusedPictureImages decides, and it skips erased
  // pictures when looking for users, so the flag has to be set before that call.
  gPictures.pictures[0].erased = 1;
  NotePictureImageReleased("a.png", 1);
  gPictures.pictures[2].erased = 1;
  NotePictureImageReleased("wide.png", 3);
  ReleaseUnusedPictureImages();
  EXPECT_EQ(gPictureImageCache.names, (std::vector<std::string>{"a.png"})) << "a.png still has picture 2";
  EXPECT_FALSE(platform::IsImage(wide));
  EXPECT_TRUE(gPictureImageCache.releaseCandidates.empty());
  EXPECT_TRUE(gPictureImageCache.releasedBy.empty());
}

// Released files leave every list at once, whatever their place and split; the entries that stay keep their
// loading order and are still found, and a file shown again is appended.
TEST_F(PictureImageCacheTest, ReleasedEntriesLeaveEveryListAndTheRestKeepTheirOrder) {
  // The six shows make entries 0 to 5 with each file at two places: a.png at 0 and 3, wide.png at
  // 1 and 4, small.png at 2 and 5. Removal thus has to take entries from the front, the middle and
  // the end.
  const std::pair<const char*, int32_t> shows[] = {{"a.png", 1}, {"wide.png", 1}, {"small.png", 1},
                                                   {"a.png", 2}, {"wide.png", 2}, {"small.png", 2}};
  std::vector<std::vector<int32_t>> images;  // whole image and cells of each show
  int32_t number = 1;
  for (const auto& [name, split] : shows) {
    const Zere_Picture& p = Show(number++, name, split, split);
    // The handles are copied now because the entries change later. The cells come first and the
    // whole image last, so back() is the whole image and everything before it the cells.
    images.push_back(p.cellHandles);
    images.back().push_back(p.imageHandle);
  }
  // Pictures 4-6 show something else now; 1 and 3 are erased and were the last users of a.png and small.png.
  for (int i = 3; i < 6; ++i) gPictures.pictures[i].fileName = "other.png";
  gPictures.pictures[0].erased = gPictures.pictures[2].erased = 1;
  NotePictureImageReleased("a.png", 1);
  NotePictureImageReleased("small.png", 3);
  // Use is judged by file name, not by handle or split. Renaming pictures 4 and 6 is enough to
  // free the 2 x 2 entries they loaded, while picture 2, shown unsplit, keeps both wide.png
  // entries.
  ReleaseUnusedPictureImages();

  const PictureImageCache& cache = gPictureImageCache;
  EXPECT_EQ(cache.names, (std::vector<std::string>{"wide.png", "wide.png"}));
  EXPECT_EQ(cache.splitsX, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(cache.cellWidths, (std::vector<int32_t>{100, 50}));
  EXPECT_EQ(cache.cellHeights, (std::vector<int32_t>{60, 30}));
  EXPECT_EQ(cache.imageWidths, (std::vector<int32_t>{100, 100}));
  EXPECT_EQ(cache.wholeImages, (std::vector<int32_t>{images[1].back(), images[4].back()}));
  EXPECT_EQ(cache.cells,
            (std::vector<std::vector<int32_t>>{{images[1][0]}, {images[4].begin(), images[4].end() - 1}}));
  // The 2 x 2 entry of wide.png moved from index 4 to 1, so an index kept from before a release
  // would point at the wrong entry or past the end.
  EXPECT_EQ(cache.Find("wide.png", 2, 2), 1);
  EXPECT_EQ(cache.Find("a.png", 1, 1), -1);
  for (size_t i = 0; i < images.size(); ++i) {
    const bool kept = shows[i].first == std::string("wide.png");
    for (int32_t image : images[i]) EXPECT_EQ(platform::IsImage(image), kept) << shows[i].first << " " << i;
  }
  Show(7, "small.png", 1, 1);
  EXPECT_EQ(cache.Find("small.png", 1, 1), 2) << "shown again, it comes after the entries that stayed";
}

TEST_F(PictureImageCacheTest, ClearWithReleaseDeletesEveryImage) {
  const int32_t image = Show(1, "a.png", 2, 1).imageHandle;
  gPictureImageCache.releaseCandidates.insert("x.png");
  // The copy holds the same handles as gPictures, so deleting images through it would leave the
  // live list with dead ones. Only Clear(true) deletes images and empties the cache.
  PictureList snapshot = gPictures;
  snapshot.Clear(false);
  EXPECT_TRUE(platform::IsImage(image)) << "clearing a copy deletes nothing";
  gPictures.Clear(true);
  EXPECT_FALSE(platform::IsImage(image));
  EXPECT_TRUE(gPictureImageCache.names.empty());
  EXPECT_EQ(gPictureImageCache.releaseCandidates.size(), 1u) << "the release notes stay";
}

TEST_F(PictureImageCacheTest, SnapshotEntriesShareTheSystemsImageAndAreDeletedOnce) {
  const auto png = test::EncodePng(std::vector<uint8_t>(4 * 4 * 4, 9), 4, 4, test::PngLayout::kRgba);
  // No file is written under kFullSnapshotName; the load has to take this handle from gSystem. The
  // entry and the system then hold the same image, and each way of dropping the entry must settle
  // which of them deletes it.
  gSystem.fullSnapshotImage = platform::LoadImageFromMemory(png.data(), png.size());
  const int32_t snapshot = gSystem.fullSnapshotImage;
  EXPECT_EQ(Show(1, kFullSnapshotName, 2, 2).imageHandle, snapshot);
  ReloadPictureImageFile(kFullSnapshotName);
  EXPECT_TRUE(platform::IsImage(snapshot)) << "the system keeps its snapshot when the entry is dropped";
  EXPECT_EQ(gPictures.pictures[0].imageHandle, snapshot);
  gPictures.Clear(true);
  EXPECT_FALSE(platform::IsImage(snapshot));
  EXPECT_EQ(gSystem.fullSnapshotImage, -1) << "the system does not delete it again";
}

TEST_F(PictureImageCacheTest, ReloadModesKeepPicturesShowingTheirFiles) {
  Zere_Picture& p = Show(1, "wide.png", 2, 2);
  p.movieSeek = 0;
  ReloadPictureImages(0);
  EXPECT_TRUE(platform::IsImage(gPictures.pictures[0].imageHandle));
  EXPECT_EQ(gPictures.pictures[0].movieRestore, 1);

  // Mode 1 makes the images anew, so the old handle is kept here to show that it is gone and that
  // the picture took the handles of the new entry.
  const int32_t before = gPictures.pictures[0].imageHandle;
  ReloadPictureImages(1);
  const Zere_Picture& after = gPictures.pictures[0];
  EXPECT_FALSE(platform::IsImage(before));
  EXPECT_TRUE(platform::IsImage(after.imageHandle));
  EXPECT_EQ(after.imageHandle, gPictureImageCache.wholeImages[0]);
  EXPECT_EQ(after.cellHandles, gPictureImageCache.cells[0]);
  EXPECT_EQ(after.cellWidth, 50);
}

// The filter calls recorded since the last clear, each with the image it worked on.
std::vector<std::pair<std::string, int>> RecordedFilters() {
  std::vector<std::pair<std::string, int>> filters;
  for (const platform::RecordedCall& call : platform::RecordedGraphicsCalls()) {
    // Searching backwards from position 0 can only match at the start, which makes this a prefix
    // test.
    if (call.name.rfind("Filter", 0) == 0) filters.emplace_back(call.name, call.image);
  }
  return filters;
}

// Both reloads that make images anew give a filtered picture a new work copy over the new image, its
// filters applied again in order, and delete the old work copy.
TEST_F(PictureImageCacheTest, ReloadsApplyTheFiltersAgainOnNewImages) {
  for (const bool wholeCache : {true, false}) {
    // Each pass starts from an empty list and cache, so entry 0 and picture 0 are the ones it made
    // itself.
    gPictures = PictureList();
    gPictureImageCache = PictureImageCache();
    Zere_Picture& shown = Show(1, "wide.png", 2, 2);
    AddPictureFilter(shown, 24, 0, 0, 0, 0);
    AddPictureFilter(shown, 26, 10, 240, 0, 255);
    const int32_t oldCopy = shown.filterImage;
    const std::vector<int32_t> oldCells = shown.cellHandles;
    // Adding the filters above was recorded too; clearing leaves only the calls made by the
    // reload.
    platform::ClearRecordedGraphicsCalls();
    if (wholeCache) {
      ReloadPictureImages(1);
    } else {
      // The spelling differs from the file's on purpose: the entry is found regardless of case,
      // and the picture loads again under its own name.
      ReloadPictureImageFile("WIDE.png");
    }
    const Zere_Picture& p = gPictures.pictures[0];
    EXPECT_FALSE(platform::IsImage(oldCopy)) << wholeCache;
    for (int32_t cell : oldCells) EXPECT_FALSE(platform::IsImage(cell)) << wholeCache;
    // A filtered picture holds two sets of handles: the shown ones belong to its work copy, the
    // unfiltered ones to the cache entry. Filters therefore change the copy and leave the shared
    // image as loaded.
    ASSERT_NE(p.filterImage, -1) << wholeCache;
    EXPECT_EQ(p.imageHandle, p.filterImage);
    ASSERT_EQ(gPictureImageCache.names.size(), 1u);
    EXPECT_EQ(p.unfilteredImage, gPictureImageCache.wholeImages[0]);
    EXPECT_EQ(p.unfilteredCellHandles, gPictureImageCache.cells[0]);
    EXPECT_EQ(p.cellHandles.size(), 4u);
    using Call = std::pair<std::string, int>;
    EXPECT_EQ(RecordedFilters(), (std::vector<Call>{{"FilterInvert", p.filterImage}, {"FilterLevels", p.filterImage}}));
    EXPECT_EQ(p.filters.size(), 2u);
  }
}

TEST_F(PictureImageCacheTest, MovieEntriesAreMoviesAgainAfterAFullReload) {
  folder_.WriteFile("op.ogv", test::EncodeTheoraClip(test::MovieClipSpec()));
  const Zere_Picture& shown = Show(1, "op.ogv", 1, 1);
  ASSERT_TRUE(platform::IsMovieImage(shown.imageHandle));
  // A full reload has to open the file as a movie again; a still image in its place would also
  // give a valid handle, hence the check with IsMovieImage.
  ReloadPictureImages(1);
  const Zere_Picture& p = gPictures.pictures[0];
  EXPECT_TRUE(platform::IsMovieImage(p.imageHandle));
  EXPECT_EQ(p.imageHandle, gPictureImageCache.wholeImages[0]);
  EXPECT_EQ(p.cellWidth, 40);
  EXPECT_EQ(p.movieRestore, 1) << "the next update seeks and starts it again";
}

// A private copy: new images that no cache entry records, the split error as the loader gives it.
TEST_F(PictureImageCacheTest, PrivateCopiesBypassTheCache) {
  const int32_t cached = Show(1, "wide.png", 3, 2).imageHandle;
  Zere_Picture copy;
  // The same file and split are already cached, so only a load that goes round the cache can
  // return a different handle and leave the entry count at 1.
  ASSERT_TRUE(LoadPictureImageCopy(copy, 3, 2, "wide.png"));
  EXPECT_NE(copy.imageHandle, cached);
  EXPECT_EQ(gPictureImageCache.names.size(), 1u);
  EXPECT_EQ(copy.cellHandles.size(), 6u);
  EXPECT_EQ(copy.cellWidth, 33);
  EXPECT_EQ(copy.cellHeight, 30);
  EXPECT_EQ(copy.isMovie, 0);

  Zere_Picture small;
  ASSERT_TRUE(LoadPictureImageCopy(small, 20, 1, "small.png"));
  EXPECT_EQ(errors_.Lines().size(), 1u) << "the split error";
  EXPECT_EQ(small.cellHandles.size(), 1u);
  EXPECT_EQ(small.splitX, 1);

  Zere_Picture missing;
  // A failed copy leaves the picture's handle at its default.
  EXPECT_FALSE(LoadPictureImageCopy(missing, 1, 1, "none.png"));
  EXPECT_EQ(missing.imageHandle, Zere_Picture().imageHandle);
}

}  // namespace
