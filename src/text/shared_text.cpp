/*
 * Keeps a text in the holder's own string or in a counted heap block, chosen by length at
 * construction. Copies of a long text add a holder, moves hand the block over uncounted, and the
 * last release deletes it.
 */
#include "text/shared_text.h"

#include <ostream>
#include <utility>

SharedText::SharedText(std::string text) {
  // Copied, not moved, into the inline string: a moved-in string would keep its allocation.
  if (text.size() <= kInlineBytes) {
    inline_.assign(text.data(), text.size());
  } else {
    shared_ = new Block(std::move(text));
  }
}

SharedText::SharedText(const SharedText& other) noexcept : inline_(other.inline_), shared_(other.shared_) {
  // Relaxed suffices, as the source's own hold keeps the block alive meanwhile.
  if (shared_) shared_->holders.fetch_add(1, std::memory_order_relaxed);
}

SharedText::SharedText(SharedText&& other) noexcept
    : inline_(std::move(other.inline_)), shared_(std::exchange(other.shared_, nullptr)) {
  // A moved-from string has unspecified contents, so it is cleared to leave the source empty.
  other.inline_.clear();
}

SharedText& SharedText::operator=(const SharedText& other) noexcept {
  if (this != &other) *this = SharedText(other);
  return *this;
}

SharedText& SharedText::operator=(SharedText&& other) noexcept {
  // Without this test a self-move would release the block it is about to take.
  if (this == &other) return *this;
  Release();
  inline_ = std::move(other.inline_);
  other.inline_.clear();
  shared_ = std::exchange(other.shared_, nullptr);
  return *this;
}

void SharedText::clear() noexcept {
  Release();
  inline_.clear();
}

long SharedText::Holders() const {
  if (shared_) return shared_->holders.load(std::memory_order_relaxed);
  return inline_.empty() ? 0 : 1;
}

void SharedText::Release() noexcept {
  Block* block = std::exchange(shared_, nullptr);
  // The release and acquire order makes the other holders' last reads happen before the delete.
  if (block && block->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) delete block;
}

std::ostream& operator<<(std::ostream& out, const SharedText& text) { return out << text.str(); }
