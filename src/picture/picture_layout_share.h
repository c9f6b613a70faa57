#pragma once
// The layouts of string pictures shown while a share is open (UpdatePictures opens one for the frame's
// queued shows): pictures that show one text under equal layout inputs take one immutable layout, so a
// range of delayed string shows lays its text out once. Each picture keeps its own position, colours,
// speed, sampling and ids (TextObject::TakeLayout).

#include <array>
#include <cstddef>
#include <memory>

#include "text/text_object.h"

class PictureLayoutShare {
 public:
  // Open until destroyed; a share opened inside another is the open one until it closes.
  PictureLayoutShare();
  ~PictureLayoutShare();
  PictureLayoutShare(const PictureLayoutShare&) = delete;
  PictureLayoutShare& operator=(const PictureLayoutShare&) = delete;

  // The open share, or null.
  static PictureLayoutShare* Open();
  // Where the layout of `text` under the current inputs is kept: the one a picture made, or an empty slot
  // for the next picture's measure to fill (the oldest kept layout gives way).
  std::shared_ptr<const TextLayout>* SlotFor(const SharedText& text);

 private:
  std::array<std::shared_ptr<const TextLayout>, 8> kept_;
  size_t next_ = 0;
  PictureLayoutShare* outer_;
};
