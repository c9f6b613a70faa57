#pragma once
// A compiled text held once and shared: every copy points at the same immutable bytes, so the pictures,
// queued shows and text objects that show one text hold it once. A text is never changed in place; giving
// a holder a new text makes new bytes.

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <string>

class SharedText {
 public:
  SharedText() = default;
  // Takes the bytes (moved in when given a temporary); an empty text holds nothing.
  // Implicit, as a text is given wherever a string was.
  SharedText(std::string text);
  SharedText(const char* text) : SharedText(std::string(text)) {}

  const std::string& str() const { return bytes_ ? *bytes_ : Empty(); }
  operator const std::string&() const { return str(); }
  size_t size() const { return str().size(); }
  bool empty() const { return str().empty(); }
  const char* data() const { return str().data(); }
  char operator[](size_t at) const { return str()[at]; }
  void clear() { bytes_.reset(); }
  // Whether both hold the very same bytes (not only equal ones).
  bool SameBytes(const SharedText& other) const { return bytes_ == other.bytes_; }
  // How many holders share these bytes (0 for an empty text).
  long Holders() const { return bytes_.use_count(); }

  friend bool operator==(const SharedText& a, const SharedText& b) {
    return a.bytes_ == b.bytes_ || a.str() == b.str();
  }
  friend bool operator==(const SharedText& a, const std::string& b) { return a.str() == b; }
  friend bool operator==(const SharedText& a, const char* b) { return a.str() == b; }

 private:
  static const std::string& Empty();
  std::shared_ptr<const std::string> bytes_;
};

std::ostream& operator<<(std::ostream& out, const SharedText& text);
