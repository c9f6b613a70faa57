#pragma once
// A compiled text held once and shared: a short text (up to kInlineBytes) lives in the holder itself, a
// longer one in one block of immutable bytes that every copy points at, with a count of its holders. So the
// pictures, queued shows and text objects that show one long text hold it once, and a short file name in a
// queued entry takes no allocation of its own. A text is never changed in place; giving a holder a new text
// makes new bytes.

#include <atomic>
#include <cstddef>
#include <iosfwd>
#include <string>
#include <utility>

class SharedText {
 public:
  // The longest text held inline: what a string keeps in its own buffer without an allocation.
  static constexpr size_t kInlineBytes = 15;

  SharedText() = default;
  // Takes the bytes (moved in when given a temporary); an empty text holds nothing.
  // Implicit, as a text is given wherever a string was.
  SharedText(std::string text);
  SharedText(const char* text) : SharedText(std::string(text)) {}
  SharedText(const SharedText& other) noexcept;
  SharedText(SharedText&& other) noexcept;
  SharedText& operator=(const SharedText& other) noexcept;
  SharedText& operator=(SharedText&& other) noexcept;
  ~SharedText() { Release(); }

  const std::string& str() const { return shared_ ? shared_->bytes : inline_; }
  operator const std::string&() const { return str(); }
  size_t size() const { return str().size(); }
  bool empty() const { return str().empty(); }
  const char* data() const { return str().data(); }
  char operator[](size_t at) const { return str()[at]; }
  void clear() noexcept;
  // Whether both share one block of bytes (not only equal ones). A short text is each holder's own, so two
  // short texts never share.
  bool SameBytes(const SharedText& other) const { return shared_ && shared_ == other.shared_; }
  // How many holders share these bytes: 0 for an empty text, 1 for a short one.
  long Holders() const;

  friend bool operator==(const SharedText& a, const SharedText& b) { return a.SameBytes(b) || a.str() == b.str(); }
  friend bool operator==(const SharedText& a, const std::string& b) { return a.str() == b; }
  friend bool operator==(const SharedText& a, const char* b) { return a.str() == b; }

 private:
  // A long text's bytes and the count of the holders that share them (texts may be copied on any thread).
  struct Block {
    explicit Block(std::string text) : bytes(std::move(text)) {}
    std::atomic<long> holders{1};
    const std::string bytes;
  };
  void Release() noexcept;

  std::string inline_;  // a short text, in the string's own buffer; empty when shared_ holds the text
  Block* shared_ = nullptr;
};

std::ostream& operator<<(std::ostream& out, const SharedText& text);
