/*
 * Turns a bracketed shape name into the shape kind, parameter and fill of a picture. TakeShapeName
 * tries the prefixes in turn and leaves the rest of the name to a helper, which reads a direction
 * word as 1 to 4 or six digits as one number. An unmatched name is reported and refused, while a
 * triangle with an unknown direction is reported but still accepted, with its parameter unchanged.
 */
#include "picture/picture_shape_name.h"

#include <cstring>

#include "messages/translate.h"
#include "state/error_report.h"

namespace {

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// "<GRADX-ddd-ddd>": exactly 15 characters with digits at 7-9 and 11-13; the six digits, or -1.
int32_t GradientDigits(const std::string& name) {
  if (name.size() != 15) return -1;
  int32_t v = 0;
  for (size_t i : {7, 8, 9, 11, 12, 13}) {
    if (name[i] < '0' || name[i] > '9') return -1;
    // The two groups join into one number: 999-000 gives 999000.
    v = v * 10 + (name[i] - '0');
  }
  return v;
}

void TriangleDirection(Zere_Picture& p, const std::string& name) {
  static constexpr const char* kDirections[] = {"DOWN", "LEFT", "RIGHT", "UP"};
  for (int32_t d = 0; d < 4; ++d) {
    // The caller has matched the five characters before this position, so compare cannot throw on
    // a short name.
    if (name.compare(5, std::strlen(kDirections[d]), kDirections[d]) == 0) {
      p.shapeParam = d + 1;
      return;
    }
  }
  ShowRuntimeError(true, TranslateText(u"[ピクチャ表示] <TRI-?\?\?>で入力可能な?\?\?は DOWN,LEFT,RIGHT,UP のみです"), name,
                   CurrentEventLocation());
}

}  // namespace

bool TakeShapeName(Zere_Picture& p, const std::string& name) {
  const bool outline = name.find("FRAME") != std::string::npos;
  int32_t digits = -1;
  if (StartsWith(name, "<SQUARE>")) {
    p.shapeKind = 0;
  } else if (StartsWith(name, "<LINE>")) {
    p.shapeKind = 1;
    return true;
  } else if (StartsWith(name, "<CIRCLE>")) {
    p.shapeKind = 2;
  } else if (StartsWith(name, "<TRI-")) {
    p.shapeKind = 3;
    // A gradient name with malformed digits fails this whole condition and ends in the error
    // branch.
    TriangleDirection(p, name);
  } else if ((StartsWith(name, "<GRADX-") || StartsWith(name, "<GRADY-")) && (digits = GradientDigits(name)) >= 0) {
    p.shapeKind = name[5] == 'X' ? 4 : 5;
    p.shapeParam = digits;
    return true;
  } else {
    ShowRuntimeError(true, TranslateText(u"[ピクチャ表示]対応する図形モードがありません　＞　") + name,
                     TranslateText(u"選択例一覧=>[<SQUARE><LINE><TRI-?\?>(?\?=UP/DOWN/LEFT/RIGHT) <CIRCLE>"
                                   u"<GRADX-999-000><GRADY-911-119>]"),
                     CurrentEventLocation());
    return false;
  }
  // Lines and gradients have returned by now. Zere_Picture::Show sets the fill to 1 beforehand, so
  // it is just cleared here.
  if (outline) p.shapeFill = 0;
  return true;
}
