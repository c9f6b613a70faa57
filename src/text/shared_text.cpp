#include "text/shared_text.h"

#include <ostream>
#include <utility>

#include "platform/never_destroyed.h"

SharedText::SharedText(std::string text) {
  if (!text.empty()) bytes_ = std::make_shared<const std::string>(std::move(text));
}

const std::string& SharedText::Empty() {
  static platform::NeverDestroyed<const std::string> empty;
  return empty.Get();
}

std::ostream& operator<<(std::ostream& out, const SharedText& text) { return out << text.str(); }
