#include "picture/picture_layout_share.h"

namespace {

PictureLayoutShare* gOpenShare = nullptr;

// The same text: a long one by its shared bytes, a short one (held by each holder itself) by its bytes.
bool SameText(const SharedText& a, const SharedText& b) {
  return a.SameBytes(b) || (b.size() <= SharedText::kInlineBytes && a == b);
}

}  // namespace

PictureLayoutShare::PictureLayoutShare() : outer_(gOpenShare) { gOpenShare = this; }

PictureLayoutShare::~PictureLayoutShare() { gOpenShare = outer_; }

PictureLayoutShare* PictureLayoutShare::Open() { return gOpenShare; }

std::shared_ptr<const TextLayout>* PictureLayoutShare::SlotFor(const SharedText& text) {
  const TextLayoutInputs inputs = CurrentTextLayoutInputs();
  for (std::shared_ptr<const TextLayout>& kept : kept_) {
    if (kept && SameText(kept->text, text) && kept->inputs == inputs) return &kept;
  }
  std::shared_ptr<const TextLayout>& slot = kept_[next_];
  next_ = (next_ + 1) % kept_.size();
  slot.reset();
  return &slot;
}
