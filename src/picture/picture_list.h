#pragma once
// The live pictures (gPictures): records kept in one vector sorted by number, with 31 sample numbers that let
// a number search skip most of the list.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "picture/zere_picture.h"

class PictureList {
 public:
  PictureList();

  // Destroys every picture and zeroes the samples; with `releaseImages` also empties the picture image cache.
  void Clear(bool releaseImages);
  // The pictures section of a save (picture_list_save.cpp): a short count, then the records. Load replaces
  // the list with the saved pictures: those not erased, sorted by number, the first record of a number.
  bool Save(SaveBuffer& buffer) const;
  bool Load(SaveBuffer& buffer, bool loadImages);
  // Takes the count and the sample numbers from the list as it stands.
  void Reindex();

  std::vector<Zere_Picture> pictures;
  int32_t count = 0;
  std::array<int32_t, 32> sampleNumbers{};
  int32_t lastFoundIndex = 0;  // scratch slot for the picture commands' searches
};

extern PictureList gPictures;

// Index in gPictures of the first picture whose number is not below `number`, or the list size.
void FindPictureIndex(const int32_t& number, int32_t& index);

// How many numbers from `number` on, up to `last`, are missing at `index` (the index of the first picture
// numbered `number` or more).
int64_t MissingPictureRun(size_t index, int64_t number, int64_t last);
// Inserts `count` new pictures numbered `number` onwards at `index`, in one move of the pictures after them.
void InsertNewPictures(size_t index, int64_t number, int64_t count);
// The pictures numbered first..last in gPictures, inserted in number order where missing (each run of missing
// numbers at once); returns the index of `first`. The caller re-samples when done.
int32_t InsertPictureRange(int32_t first, int32_t last);

void UpdatePictures();
// Band 0: pictures 0..99,999; 1: 100,000 and above; -1: -99,999..-1; -2: -100,000 and below.
void DrawPictureBand(int band);
