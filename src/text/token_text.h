#pragma once
// What the handling of one control token sees: the text from the token's first byte to the end, as the
// handling of every later token of the pass has left it. A token replaces bytes at its front only, so the
// tokens before it keep their positions.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class TokenText {
 public:
  static constexpr size_t npos = std::string_view::npos;

  virtual ~TokenText() = default;
  virtual size_t Size() const = 0;
  virtual char At(size_t offset) const = 0;
  // The offset of the first "]", or npos.
  virtual size_t FindClose() = 0;
  // Replaces the first `count` bytes (fewer when the text is shorter) by `replacement`.
  virtual void Replace(size_t count, std::string replacement) = 0;

  // Bytes [from, from + count), clipped to the text.
  std::string Copy(size_t from, size_t count) const;
};

// The pass's text as a list of segments, each a piece of the pass's source text or of a replacement; the
// list is kept back to front, so replacing at the front of the token's text and adding the source text
// before it only touch the list's end. The result is put together once, instead of moving the whole tail of
// one string at every replacement.
class SegmentedTokenText final : public TokenText {
 public:
  // `tokens`: how many tokens the pass handles (room is made for their segments).
  SegmentedTokenText(std::string_view source, size_t tokens);

  size_t Size() const override { return size_; }
  char At(size_t offset) const override;
  size_t FindClose() override;
  // The first replacement is kept as it came (a long substituted text is not copied again).
  void Replace(size_t count, std::string replacement) override;

  // Puts source bytes [begin, begin + count) in front of what is there.
  void PrependSource(size_t begin, size_t count);
  // The whole text, front to back; a text that is one replacement whole is handed over without a copy.
  std::string Join() &&;

 private:
  struct Segment {
    bool replacement;  // in replacements_, else in source_
    size_t begin, size;
  };
  const char* Data(const Segment& segment) const {
    return (segment.replacement ? replacements_.data() : source_.data()) + segment.begin;
  }
  void Push(Segment segment);

  std::string_view source_;
  std::string replacements_;
  std::vector<Segment> segments_;  // back() is the front of the text
  size_t size_ = 0;
  // segments_[0, closeFreeSegments_) hold no "]": a search that found none need not look there again.
  size_t closeFreeSegments_ = 0;
};
