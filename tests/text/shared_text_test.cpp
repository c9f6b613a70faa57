// A text up to 15 bytes is held by each holder itself; a longer one once, shared by its copies. Equality is
// by the bytes either way.

#include "text/shared_text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

// Whether the text's bytes lie inside the holder itself (no allocation of their own).
bool HeldInline(const SharedText& t) {
  const char* self = reinterpret_cast<const char*>(&t);
  return t.data() >= self && t.data() < self + sizeof t;
}

// Copies, moves and clears of texts around the inline limit: who holds the bytes, how many share them, and
// that every copy equals the original.
TEST(SharedTextTest, ShortTextsAreHeldByEachHolderAndLongOnesShared) {
  const struct {
    size_t bytes;
    bool inlined;
    long holdersOfTwo;  // with one copy made
  } cases[] = {{0, true, 0}, {1, true, 1}, {15, true, 1}, {16, false, 2}, {1000, false, 2}};
  for (const auto& c : cases) {
    std::string bytes(c.bytes, 'x');
    if (!bytes.empty()) bytes.back() = 'y';
    std::string roomy = bytes;
    roomy.reserve(4096);  // a short text from a string with a large buffer still goes inline
    const SharedText original(std::move(roomy));
    EXPECT_EQ(HeldInline(original), c.inlined) << c.bytes;
    const SharedText copy = original;
    EXPECT_EQ(HeldInline(copy), c.inlined) << c.bytes;
    EXPECT_EQ(copy.data() == original.data(), !c.inlined) << c.bytes << ": a long text is not copied";
    EXPECT_EQ(copy.SameBytes(original), !c.inlined && c.bytes > 0) << c.bytes;
    EXPECT_EQ(original.Holders(), c.holdersOfTwo) << c.bytes;
    EXPECT_TRUE(copy == original) << c.bytes;
    EXPECT_EQ(copy, bytes) << c.bytes;
    const SharedText equal(bytes);  // the same bytes made apart: equal, not shared
    EXPECT_TRUE(equal == original) << c.bytes;
    EXPECT_FALSE(equal.SameBytes(original)) << c.bytes;

    SharedText moved = copy;
    SharedText into(std::move(moved));
    EXPECT_TRUE(moved.empty()) << c.bytes;
    EXPECT_EQ(into, bytes) << c.bytes;
    EXPECT_EQ(original.Holders(), c.inlined ? c.holdersOfTwo : 3) << c.bytes << ": the move took a holder over";
    SharedText assigned("other");
    assigned = std::move(into);
    EXPECT_TRUE(into.empty()) << c.bytes;
    EXPECT_EQ(assigned, bytes) << c.bytes;
    assigned.clear();
    EXPECT_TRUE(assigned.empty()) << c.bytes;
    EXPECT_EQ(original.Holders(), c.holdersOfTwo) << c.bytes << ": the cleared holder let go";
    assigned = original;
    const SharedText& self = assigned;
    assigned = self;
    EXPECT_EQ(assigned, bytes) << c.bytes << ": assigned to itself";
  }
}

// Texts that differ only in their last byte, or by one byte of length at the inline limit, are not equal.
TEST(SharedTextTest, TextsAtTheInlineLimitCompareByTheirBytes) {
  const std::string fifteen(15, 'a'), sixteen(16, 'a');
  const struct {
    std::string a, b;
    bool equal;
  } cases[] = {
      {fifteen, sixteen, false},
      {sixteen, fifteen, false},
      {fifteen, fifteen.substr(0, 14) + "b", false},
      {sixteen, sixteen.substr(0, 15) + "b", false},
      {sixteen, sixteen, true},
      {"", "", true},
      {"", fifteen, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SharedText(c.a) == SharedText(c.b), c.equal) << c.a.size() << " " << c.b;
    EXPECT_EQ(SharedText(c.a) == c.b, c.equal) << c.a.size() << " " << c.b;
  }
}

}  // namespace
