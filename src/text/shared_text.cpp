#include "text/shared_text.h"

#include <ostream>
#include <utility>

SharedText::SharedText(std::string text) {
  if (!text.empty()) bytes_ = std::make_shared<const std::string>(std::move(text));
}

const std::string& SharedText::Empty() {
  static const std::string empty;
  return empty;
}

std::ostream& operator<<(std::ostream& out, const SharedText& text) { return out << text.str(); }
