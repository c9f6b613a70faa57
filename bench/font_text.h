#pragma once
// The text the font benchmarks draw and measure.

#include <cstdint>
#include <string>

#include "platform/font/font_registry.h"
#include "platform/font/string_layout.h"

namespace benchfont {

// 300 characters of mixed Japanese and Latin text: kana, kanji, letters, digits and punctuation.
inline std::string MixedText300() {
  const std::string pieces[] = {"Hello, ", "世界！", "これは", "テスト", "です。", "Text 123 ", "漢字と", "かな "};
  std::string text;
  int count = 0;
  for (int i = 0; count < 300; ++i) {
    const std::string& piece = pieces[i % 8];
    for (size_t pos = 0; pos < piece.size() && count < 300; ++count) {
      size_t bytes = uint8_t(piece[pos]) < 0x80 ? 1 : 3;
      text.append(piece, pos, bytes);
      pos += bytes;
    }
  }
  return text;
}

// The pixels the glyph images of the text cover when drawn with the font (its edges' included), for fill rates.
inline double GlyphPixels(int font, const std::string& text) {
  const platform::FontRecord* record = platform::FindFont(font);
  if (!record) return 0;
  platform::StringLayout layout;
  platform::LayoutString(*record, text, &layout);
  double pixels = 0;
  for (const platform::PlacedGlyph& g : layout.bodies) pixels += double(g.width) * g.height;
  return pixels;
}

}  // namespace benchfont
