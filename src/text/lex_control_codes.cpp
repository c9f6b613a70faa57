#include "text/lex_control_codes.h"

#include <algorithm>
#include <array>

#include "platform/quit_poll.h"
#include "text/byte_scan.h"
#include "text/compiled_sequence.h"

namespace {

// A code's name after its backslash. `needsMore`: one more byte must follow the name (and for "\v[" it must
// not be another "[").
struct CodeName {
  std::string_view name;
  int32_t kind;
  bool needsMore = false;
};

// In the order the names are tried; the first byte of the name selects the group.
constexpr std::array kCodeNames{
    CodeName{"!", TOKEN_WAIT_KEY},
    CodeName{"-[", TOKEN_SPACING},
    CodeName{".", TOKEN_PAUSE},
    CodeName{"<", TOKEN_INSTANT_END},
    CodeName{">", TOKEN_INSTANT_START},
    CodeName{"A+", TOKEN_ANTIALIAS_ON},
    CodeName{"A-", TOKEN_ANTIALIAS_OFF},
    CodeName{"E", TOKEN_EDGE_ON},
    CodeName{"N", TOKEN_EDGE_OFF},
    CodeName{"\\", TOKEN_BACKSLASH_PAIR},
    CodeName{"^", TOKEN_CLOSE_AT_END},
    CodeName{"ax[", TOKEN_PEN_X},
    CodeName{"ay[", TOKEN_PEN_Y},
    CodeName{"bx[", TOKEN_LINE_START_X},
    CodeName{"cself[", TOKEN_COMMON_SELF},
    CodeName{"c[", TOKEN_COLOR},
    CodeName{"cE[", TOKEN_EDGE_COLOR},
    CodeName{"cS[", TOKEN_SHADOW_COLOR},
    CodeName{"cdb[", TOKEN_CHANGEABLE_DB},
    CodeName{"f[", TOKEN_FONT_SIZE},
    CodeName{"font[", TOKEN_FONT_SLOT},
    CodeName{"f+[", TOKEN_FONT_SIZE_CHANGE},
    CodeName{"i[", TOKEN_ICON},
    CodeName{"img[", TOKEN_IMAGE},
    CodeName{"iS[", TOKEN_ICON_SHARP},
    CodeName{"imgS[", TOKEN_IMAGE_SHARP},
    CodeName{"isize[", TOKEN_INLINE_SIZE},
    CodeName{"m[", TOKEN_LINE_HEIGHT},
    CodeName{"mx[", TOKEN_MOVE_X},
    CodeName{"my[", TOKEN_MOVE_Y},
    CodeName{"pic[", TOKEN_PICTURE_TEXT, true},
    CodeName{"r[", TOKEN_RUBY},
    CodeName{"s[", TOKEN_STRING},
    CodeName{"sdb[", TOKEN_SYSTEM_DB},
    CodeName{"self[", TOKEN_SELF},
    CodeName{"sh+", TOKEN_SHADOW_ON},
    CodeName{"sh-", TOKEN_SHADOW_OFF},
    CodeName{"sp[", TOKEN_SPEED},
    CodeName{"space[", TOKEN_LINE_SPACING},
    CodeName{"sys[", TOKEN_SYSTEM},
    CodeName{"sysS[", TOKEN_SYSTEM_STRING},
    CodeName{"udb[", TOKEN_USER_DB},
    CodeName{"v1[", TOKEN_VARIABLE + 1},
    CodeName{"v2[", TOKEN_VARIABLE + 2},
    CodeName{"v3[", TOKEN_VARIABLE + 3},
    CodeName{"v4[", TOKEN_VARIABLE + 4},
    CodeName{"v5[", TOKEN_VARIABLE + 5},
    CodeName{"v6[", TOKEN_VARIABLE + 6},
    CodeName{"v7[", TOKEN_VARIABLE + 7},
    CodeName{"v8[", TOKEN_VARIABLE + 8},
    CodeName{"v9[", TOKEN_VARIABLE + 9},
    CodeName{"v[", TOKEN_VARIABLE, true},
    CodeName{"wE[", TOKEN_EDGE_WIDTH},
};

bool NameMatches(std::string_view text, size_t at, const CodeName& code) {
  if (text.substr(at, code.name.size()) != code.name) return false;
  if (!code.needsMore) return true;
  const size_t next = at + code.name.size();
  return next < text.size() && !(code.kind == TOKEN_VARIABLE && text[next] == '[');
}

// The rows of kCodeNames whose name starts with each byte: [first, end), empty for bytes that start none.
struct NameRange {
  uint8_t first = 0, end = 0;
};
constexpr std::array<NameRange, 128> BuildNameRanges() {
  std::array<NameRange, 128> ranges{};
  for (size_t i = kCodeNames.size(); i-- > 0;) {
    NameRange& range = ranges[size_t(kCodeNames[i].name[0])];
    if (range.end == 0) range.end = uint8_t(i + 1);
    range.first = uint8_t(i);
  }
  return ranges;
}
constexpr auto kNameRanges = BuildNameRanges();

// The kind of the code whose backslash is at `p`; 0 when a letter that starts codes starts none here.
int32_t BackslashKind(std::string_view text, size_t p) {
  if (p + 1 >= text.size()) return TOKEN_LONE_BACKSLASH;
  const uint8_t letter = uint8_t(text[p + 1]);
  if (letter >= kNameRanges.size() || kNameRanges[letter].end == 0) return TOKEN_LONE_BACKSLASH;
  for (size_t i = kNameRanges[letter].first; i < kNameRanges[letter].end; ++i) {
    if (NameMatches(text, p + 1, kCodeNames[i])) return kCodeNames[i].kind;
  }
  return 0;
}

int32_t TagKind(std::string_view text, size_t p) {
  if (p + 2 >= text.size() || text[p + 2] != '>') return 0;
  switch (text[p + 1]) {
    case 'L':
      return TOKEN_ALIGN_LEFT;
    case 'C':
      return TOKEN_ALIGN_CENTER;
    case 'R':
      return TOKEN_ALIGN_RIGHT;
    default:
      return 0;
  }
}

}  // namespace

void LexControlCodes(std::string_view text, std::vector<ControlToken>& tokens, bool substitutionsOnly) {
  // At the first code, room for a code every eight bytes of a short text; a long one grows the list as codes
  // are found. A text without codes takes no memory.
  constexpr size_t kReservedTokens = 4096;
  bool reserved = false;
  auto add = [&](size_t p, int32_t kind) {
    if (substitutionsOnly && !IsSubstitutionToken(kind)) return;
    if (!reserved) tokens.reserve(tokens.size() + std::min(text.size() / 8, kReservedTokens) + 8);
    reserved = true;
    tokens.push_back({p, kind});
  };
  platform::QuitPoll quit;
  for (size_t p = 0; p < text.size();) {
    if (quit.Stopped(p)) break;  // the run ends: the rest of the text stays as it is
    const uint8_t c = uint8_t(text[p]);
    switch (c) {
      case SEQUENCE_START: {
        const size_t sequence = SequenceLengthAt(text, p);
        p += sequence ? sequence : 1;
        break;
      }
      case '\r':
        add(p++, TOKEN_CARRIAGE_RETURN);
        break;
      case '<': {
        const int32_t kind = TagKind(text, p);
        if (kind) add(p, kind);
        p += kind ? 3 : 1;
        break;
      }
      case '\\': {
        const int32_t kind = BackslashKind(text, p);
        if (kind) add(p, kind);
        p += kind == TOKEN_BACKSLASH_PAIR ? 2 : 1;
        break;
      }
      default:  // a run of plain ASCII bytes is passed whole
        p += c < 0x80 ? PlainAsciiRun(text.substr(p)) : Utf8CharLength(c);
    }
  }
}
