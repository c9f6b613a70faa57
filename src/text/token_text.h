#pragma once
// What the handling of one control token sees: the text from the token's first byte to the end, as the
// handling of every later token of the pass has left it. A token replaces bytes at its front only, so the
// tokens before it keep their positions.

#include <cstddef>
#include <string>
#include <string_view>

class TokenText {
 public:
  static constexpr size_t npos = std::string_view::npos;

  virtual ~TokenText() = default;
  virtual size_t Size() const = 0;
  virtual char At(size_t offset) const = 0;
  // The offset of the first "]", or npos.
  virtual size_t FindClose() = 0;
  // Replaces the first `count` bytes (fewer when the text is shorter) by `replacement`.
  virtual void Replace(size_t count, std::string_view replacement) = 0;

  // Bytes [from, from + count), clipped to the text.
  std::string Copy(size_t from, size_t count) const;
};

// The pass's text built back to front in one buffer: the part after the token being handled is kept reversed,
// so replacing at its front and adding the text between tokens are appends, and the result needs one final
// reversal instead of one move of the whole tail per replacement.
class ReversedTokenText final : public TokenText {
 public:
  size_t Size() const override { return reversed_.size(); }
  char At(size_t offset) const override { return reversed_[reversed_.size() - 1 - offset]; }
  size_t FindClose() override;
  void Replace(size_t count, std::string_view replacement) override;

  // Puts `text` in front of what is there.
  void Prepend(std::string_view text) { Replace(0, text); }
  // The whole text, front to back; leaves this empty.
  std::string Take();

 private:
  std::string reversed_;
  // reversed_[0, closeFreeTail_) holds no "]": a search that found none need not look there again.
  size_t closeFreeTail_ = 0;
};
