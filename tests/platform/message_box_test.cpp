// The message box drawn by the platform layer: its text against the string draw's pixels, the wrapping of
// long texts, its answers to keys and clicks, and its place on the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/display.h"
#include "platform/font/face_lookup.h"
#include "platform/font/font.h"
#include "platform/font/glyph_rasterizer.h"
#include "platform/font/soft_text.h"
#include "platform/font/string_draw.h"
#include "platform/graphics/blend.h"
#include "platform/hooks.h"
#include "platform/message_box/message_box_draw.h"
#include "platform/message_box/message_box_input.h"
#include "platform/message_box/message_box_layout.h"
#include "platform/platform.h"
#include "platform/window.h"
#include "support/hidden_window.h"

namespace {

using platform::MessageBoxLayout;

// The string draw on a white back buffer of the box's size, each line where the box puts it.
std::vector<uint8_t> StringDrawOfLines(const MessageBoxLayout& box) {
  // With the back buffer as large as the box, a byte offset means the same pixel in both images.
  platform::SetScreenSize(box.width, box.height);
  platform::ClearBackBuffer(255, 255, 255);
  platform::SetBlendMode(platform::BLEND_ALPHA, 255);
  // Family, size and smoothing have to match what the box draws with, or the comparison would
  // measure the font settings and not the drawing.
  const int font = platform::CreateFontHandle(platform::FALLBACK_FONT_FAMILY, platform::MESSAGE_BOX_FONT_SIZE,
                                              0, platform::FONT_TYPE_ANTIALIASING);
  // A handle that ended up with another family would make every later pixel difference misleading,
  // so this is checked first.
  EXPECT_EQ(platform::GetFontHandleFamily(font), platform::FALLBACK_FONT_FAMILY);
  for (const platform::MessageBoxLine& line : box.lines)
    platform::DrawStringToHandle(line.x, line.y, line.text, 0x000000, font);
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  EXPECT_TRUE(platform::ReadBackBuffer(&rgba, &w, &h));
  EXPECT_EQ(w, box.width);
  EXPECT_EQ(h, box.height);
  // The function runs once for each text, so the handle is given back each time.
  platform::DeleteFontHandle(font);
  return rgba;
}

TEST(MessageBoxDrawTest, TextAreaShowsTheGlyphsOfTheStringDraw) {
  // A fatal failure inside the helper only returns from the helper, so the macro is what stops
  // this test. The string draw needs the window; its 64 x 48 size does not matter, because the
  // screen size is set again for each box.
  ASSERT_NO_FATAL_FAILURE(test::OpenHiddenWindow(64, 48));
  const char* texts[] = {
      "実行ファイルの場所に「 fluidsynth 」が見つかりませんでした。\r\nMIDI再生なしで起動します。",
      "The following game data folder could not be found, abort startup.\r\n\r\n /home/player/game/Data/",
      "Failed to start-up.\nZere.exe may already be running",
  };
  for (const char* text : texts) {
    // One layout feeds both drawings. Line breaks and positions are therefore equal by
    // construction, and only the glyph pixels can differ.
    const MessageBoxLayout box = platform::LayoutMessageBox(text, platform::MB_KIND_OK_CANCEL);
    platform::MessageBoxImage image;
    platform::DrawMessageBox(box, 0, -1, &image);
    ASSERT_EQ(image.width, box.width);
    ASSERT_EQ(image.height, box.height);
    const std::vector<uint8_t> reference = StringDrawOfLines(box);
    // The loops below index both buffers with one offset, so unequal sizes must end the test here.
    ASSERT_EQ(reference.size(), image.rgba.size());
    int ink = 0, differing = 0;
    const platform::BoxRect& area = box.textArea;
    for (int y = area.y; y < area.y + area.height; ++y) {
      for (int x = area.x; x < area.x + area.width; ++x) {
        const size_t at = (size_t(y) * size_t(box.width) + size_t(x)) * 4;
        // Red, green and blue are compared and alpha is not. A channel may be off by up to 2
        // levels, and one pixel can add as much as 3 to the count.
        for (int c = 0; c < 3; ++c)
          differing += std::abs(int(image.rgba[at + c]) - int(reference[at + c])) > 2;
        // Ink is counted in the reference, because two blank images would also agree in every
        // pixel.
        ink += reference[at] < 128;
      }
    }
    EXPECT_EQ(differing, 0) << "the box's text differs from the string draw's for: " << text;
    EXPECT_GT(ink, 200) << "the string draw shows hardly any glyph of: " << text;
  }
  platform::PlatformQuit();
}

TEST(MessageBoxDrawTest, ButtonsShowTheirLabelsAndTheFocus) {
  const MessageBoxLayout box = platform::LayoutMessageBox("Sure?", platform::MB_KIND_YES_NO);
  ASSERT_EQ(box.buttons.size(), 2u);
  EXPECT_EQ(box.buttons[0].label, "Yes");
  EXPECT_EQ(box.buttons[1].label, "No");
  // Only the focused button differs between the two drawings, so a pixel that changes must come
  // from the focus.
  platform::MessageBoxImage first, second;
  platform::DrawMessageBox(box, 0, -1, &first);
  platform::DrawMessageBox(box, 1, -1, &second);
  auto pixel = [&](const platform::MessageBoxImage& image, int x, int y) {
    const uint8_t* p = image.rgba.data() + (size_t(y) * size_t(image.width) + size_t(x)) * 4;
    // Packed as 0xRRGGBB, so shifting right by 16 below leaves the red channel.
    return (p[0] << 16) | (p[1] << 8) | p[2];
  };
  for (int i = 0; i < 2; ++i) {
    const platform::BoxRect& r = box.buttons[size_t(i)].rect;
    const platform::MessageBoxImage& focused = i == 0 ? first : second;
    const platform::MessageBoxImage& other = i == 0 ? second : first;
    // One pixel in from the corner, where a button's look depends on the focus and its label does
    // not reach.
    EXPECT_NE(pixel(focused, r.x + 1, r.y + 1), pixel(other, r.x + 1, r.y + 1)) << "button " << i;
    int ink = 0;
    // The outer 3 pixels are left out and the unfocused drawing is used, so that neither the frame
    // nor the focus mark is counted as label ink.
    for (int y = r.y + 3; y < r.y + r.height - 3; ++y)
      for (int x = r.x + 3; x < r.x + r.width - 3; ++x) ink += (pixel(other, x, y) >> 16) < 128;
    EXPECT_GT(ink, 10) << "button " << i << " shows no label";
  }
}

// The lowest row of the box's image between `top` and `bottom` with ink (darker than the white of the text
// area) in the columns [x0, x1); -1 for none.
int LowestInk(const platform::MessageBoxImage& image, int x0, int x1, int top, int bottom) {
  // Rows are searched upwards from the bottom, so the first hit is the lowest ink. The limit of
  // 224 also catches faint smoothed edges, and the result is a row of the whole image, not of the
  // line.
  for (int y = bottom - 1; y >= top; --y)
    for (int x = x0; x < x1; ++x)
      if (image.rgba[(size_t(y) * size_t(image.width) + size_t(x)) * 4] < 224) return y;
  return -1;
}

// Every glyph is drawn whole, what lies below the baseline too, inside its line: in IPA Gothic, whose own
// hinting flattens the underscore to nothing, "FluidR3_GM.sf2" shows its underscore below the baseline (the
// lowest ink of "F"), as "g", "j", "p", "q" and "y" reach below it.
TEST(MessageBoxDrawTest, AnUnderscoreAndTheDescendersAreDrawnWhole) {
  // The expectations below concern this face's own shapes, so without it the test is skipped and
  // does not fail.
  if (platform::FallbackFaceId() < 0) GTEST_SKIP() << "IPA Gothic is not installed";
  // The underscore and each of the letters g, j, p, q and y occur once, so find() leads to the
  // intended glyph. The text is ASCII, which makes byte offsets equal to character positions.
  const std::string text = "FluidR3_GM.sf2 gjpqy";
  const MessageBoxLayout box = platform::LayoutMessageBox(text, platform::MB_KIND_OK);
  ASSERT_EQ(box.lines.size(), 1u);
  platform::MessageBoxImage image;
  platform::DrawMessageBox(box, 0, -1, &image);
  const platform::MessageBoxLine& line = box.lines[0];
  const int top = line.y, bottom = line.y + box.lineHeight;
  // The lowest ink of the characters from `at` on, `count` of them, within the line.
  const auto lowest = [&](size_t at, size_t count) {
    // The width of the text before the glyph gives its first column, and its own width gives the
    // end. For "F" the text before is empty, so the span starts at line.x.
    const int x0 = line.x + platform::SoftTextWidth(text.substr(0, at), box.style);
    return LowestInk(image, x0, x0 + platform::SoftTextWidth(text.substr(at, count), box.style), top, bottom);
  };
  // "F" stands on the baseline with nothing below it, so its lowest ink row serves as the
  // baseline.
  const int baseline = lowest(0, 1);
  // A result of -1 here would let any drawn glyph pass the checks below.
  ASSERT_GE(baseline, top) << "no F drawn";
  // A glyph without ink gives -1, which is never above the baseline row, so a missing underscore
  // fails too.
  EXPECT_GT(lowest(text.find('_'), 1), baseline) << "the underscore is not drawn below the baseline";
  for (char descender : std::string("gjpqy"))
    EXPECT_GT(lowest(text.find(descender), 1), baseline) << descender << " does not reach below the baseline";
}

// The fixed test font: 8 pixels for a character below U+0080, 16 for any other, at size 16.
constexpr platform::GlyphStyle kFixed{platform::FAKE_FACE_ID, 16, 0, 0, true};

// The width limit is inclusive: "ab あ" takes 3 * 8 + 16 = 40 and fits in 40. "ab cde" would take
// 48, so that text breaks at its blank, and "cdeあ" then fills 40 exactly. An empty text still
// gives one empty line.
TEST(MessageBoxLayoutTest, LinesBreakAtLineFeedsAndWrapAtBlanksOrBetweenCharacters) {
  struct Case {
    const char* text;
    int maxWidth;
    std::vector<std::string> lines;
  } cases[] = {
      {"one\r\ntwo\nthree", 400, {"one", "two", "three"}},
      {"one\r\n\r\ntwo", 400, {"one", "", "two"}},
      {"aaa bbb ccc", 60, {"aaa bbb", "ccc"}},  // 7 x 8 = 56 fits, "aaa bbb c" does not
      {"aaa    bbb", 40, {"aaa", "bbb"}},       // the blanks at the break are dropped
      {"abcdefghij", 40, {"abcde", "fghij"}},   // no blank: between characters
      {"あいうえおかきく", 50, {"あいう", "えおか", "きく"}},
      {"ab あいうえ", 40, {"ab あ", "いう", "え"}},  // a break around any wide character
      {"ab cdeあ", 40, {"ab", "cdeあ"}},
      {"", 40, {""}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::WrapMessageText(c.text, kFixed, c.maxWidth), c.lines)
        << c.text << " in " << c.maxWidth;
  }
}

TEST(MessageBoxLayoutTest, BoxHoldsEveryLineAndItsButtonsInTheBar) {
  // Without a blank in the text, only breaks between characters can keep it within 300 pixels.
  const std::string text(400, 'x');
  const MessageBoxLayout box = platform::LayoutMessageBox(text, platform::MB_KIND_OK_CANCEL, 300);
  ASSERT_GT(box.lines.size(), 1u) << "a long text wraps";
  const platform::MessageBoxLine& last = box.lines.back();
  // The height is used as a y coordinate here: lines must end at or above it, and the buttons
  // below must start at or under it.
  EXPECT_LE(last.y + box.lineHeight, box.textArea.height);
  // Each character is an "x", so a line's width is its length times this one advance.
  const int advance = platform::SoftCharAdvance(box.style, 'x');
  for (const platform::MessageBoxLine& line : box.lines) {
    EXPECT_LE(int(line.text.size()) * advance, 300) << "a line is wider than the wrap width";
    // Adds the line's left offset, which the wrap width does not include.
    EXPECT_LE(line.x + int(line.text.size()) * advance, box.width);
  }
  for (const platform::MessageBoxButton& b : box.buttons) {
    EXPECT_GE(b.rect.y, box.textArea.height);
    EXPECT_LE(b.rect.y + b.rect.height, box.height);
    EXPECT_LE(b.rect.x + b.rect.width, box.width);
  }
  EXPECT_LT(box.buttons[0].rect.x, box.buttons[1].rect.x) << "OK stands left of Cancel";
}

// Scripted input: each step is an event; the expected answer is what the last step gives (0: still open).
enum Step { DOWN, UP, CLICK_DOWN, CLICK_UP, CLOSE };
// CLOSE ignores its argument, so the scripts pass 0 for it.
struct Event {
  Step step;
  int arg;  // a key, or the button clicked at its centre (-1: beside every button)
};

// Each script gets a new input object, so the focus starts afresh, and play stops at the first
// answer other than 0. Steps after that are not delivered: where a key press already answers, its
// release goes unseen.
int Play(const MessageBoxLayout& box, const std::vector<Event>& script) {
  platform::MessageBoxInput input(box);
  int answer = 0;
  for (const Event& e : script) {
    // An argument that is no button index gives an empty rectangle at (1, 1), in the text area
    // above the buttons. Key steps pass through here as well, but the point worked out from their
    // key code is not used.
    const platform::BoxRect r = e.arg >= 0 && e.arg < int(box.buttons.size())
                                    ? box.buttons[size_t(e.arg)].rect
                                    : platform::BoxRect{1, 1, 0, 0};
    const int x = r.x + r.width / 2, y = r.y + r.height / 2;
    switch (e.step) {
      case DOWN:
        answer = input.KeyDown(e.arg);
        break;
      case UP:
        answer = input.KeyUp(e.arg);
        break;
      case CLICK_DOWN:
        answer = input.MouseDown(x, y);
        break;
      case CLICK_UP:
        answer = input.MouseUp(x, y);
        break;
      case CLOSE:
        answer = input.Close();
        break;
    }
    if (answer) break;
  }
  return answer;
}

// Enter answers on release, and only if this box also saw it go down; a click answers only if it
// is pressed and released on the same button. The focus wraps both ways: with two buttons, two
// steps forward return to the first, and one step back from the first reaches the last. With OK
// alone, Escape and closing answer OK.
TEST(MessageBoxInputTest, KeysAndClicksAnswerAsTheButtonsSay) {
  using namespace platform;
  const Event enter[] = {{DOWN, MB_KEY_ENTER}, {UP, MB_KEY_ENTER}};
  const Event space[] = {{DOWN, MB_KEY_SPACE}, {UP, MB_KEY_SPACE}};
  const Event escape[] = {{DOWN, MB_KEY_ESCAPE}, {UP, MB_KEY_ESCAPE}};
  // Puts the opening steps before a press and release pair. Taking the pair as a reference to an
  // array of 2 keeps its size, which std::begin and std::end need.
  auto then = [](std::initializer_list<Event> head, const Event(&tail)[2]) {
    std::vector<Event> s(head);
    s.insert(s.end(), std::begin(tail), std::end(tail));
    return s;
  };
  struct Case {
    const char* name;
    int kind;
    std::vector<Event> script;
    int answer;
  } cases[] = {
      {"OK: Enter", MB_KIND_OK, then({}, enter), MB_ANSWER_OK},
      {"OK: Escape", MB_KIND_OK, then({}, escape), MB_ANSWER_OK},
      {"OK: closed", MB_KIND_OK, {{CLOSE, 0}}, MB_ANSWER_OK},
      {"OK: Tab stays on OK", MB_KIND_OK, then({{DOWN, MB_KEY_NEXT}}, space), MB_ANSWER_OK},
      {"OK/Cancel: Enter", MB_KIND_OK_CANCEL, then({}, enter), MB_ANSWER_OK},
      {"OK/Cancel: Tab, Enter", MB_KIND_OK_CANCEL, then({{DOWN, MB_KEY_NEXT}}, enter), MB_ANSWER_CANCEL},
      {"OK/Cancel: Tab twice, Space", MB_KIND_OK_CANCEL,
       then({{DOWN, MB_KEY_NEXT}, {DOWN, MB_KEY_NEXT}}, space), MB_ANSWER_OK},
      {"OK/Cancel: back, Space", MB_KIND_OK_CANCEL, then({{DOWN, MB_KEY_PREVIOUS}}, space), MB_ANSWER_CANCEL},
      {"OK/Cancel: Escape", MB_KIND_OK_CANCEL, then({}, escape), MB_ANSWER_CANCEL},
      {"OK/Cancel: closed", MB_KIND_OK_CANCEL, {{CLOSE, 0}}, MB_ANSWER_CANCEL},
      {"OK/Cancel: click Cancel", MB_KIND_OK_CANCEL, {{CLICK_DOWN, 1}, {CLICK_UP, 1}}, MB_ANSWER_CANCEL},
      {"OK/Cancel: click OK", MB_KIND_OK_CANCEL, {{CLICK_DOWN, 0}, {CLICK_UP, 0}}, MB_ANSWER_OK},
      {"OK/Cancel: down on OK, up on Cancel", MB_KIND_OK_CANCEL, {{CLICK_DOWN, 0}, {CLICK_UP, 1}}, 0},
      {"OK/Cancel: click beside the buttons", MB_KIND_OK_CANCEL, {{CLICK_DOWN, -1}, {CLICK_UP, -1}}, 0},
      {"OK/Cancel: Enter released that went down before the box", MB_KIND_OK_CANCEL, {{UP, MB_KEY_ENTER}}, 0},
      {"OK/Cancel: Enter down is no answer yet", MB_KIND_OK_CANCEL, {{DOWN, MB_KEY_ENTER}}, 0},
      {"OK/Cancel: a click focuses, Enter presses", MB_KIND_OK_CANCEL,
       then({{CLICK_DOWN, 1}, {CLICK_UP, -1}}, enter), MB_ANSWER_CANCEL},
      {"Yes/No: Enter", MB_KIND_YES_NO, then({}, enter), MB_ANSWER_YES},
      {"Yes/No: next, Enter", MB_KIND_YES_NO, then({{DOWN, MB_KEY_NEXT}}, enter), MB_ANSWER_NO},
      {"Yes/No: Escape", MB_KIND_YES_NO, then({}, escape), MB_ANSWER_NO},
      {"Yes/No: click No", MB_KIND_YES_NO, {{CLICK_DOWN, 1}, {CLICK_UP, 1}}, MB_ANSWER_NO},
  };
  for (const Case& c : cases) {
    // The kind decides which buttons exist and where they stand, so the box is laid out anew for
    // each case; the text plays no part in the answers.
    const MessageBoxLayout box = LayoutMessageBox("Question", c.kind);
    EXPECT_EQ(Play(box, c.script), c.answer) << c.name;
  }
}

// The window's centre is (420, 340), so a 300 x 150 box goes to (270, 265). At the right edge,
// centring gives (1120, 640), which is pulled back to 1280 - 400 = 880 and 720 - 200 = 520. For a
// box larger than the screen the top left corner wins, giving (0, 0).
TEST(MessageBoxPlacementTest, CentredOnTheGameWindowAndKeptOnScreen) {
  // The second display starts at x = 1280, so its origin must be part of the result: 1280 + 400 -
  // 150 = 1530.
  const platform::BoxRect screen{0, 0, 1280, 720}, second{1280, 0, 800, 600};
  const platform::BoxRect window{100, 100, 640, 480}, rightEdge{1000, 500, 640, 480};
  struct Case {
    const char* name;
    int width, height;
    const platform::BoxRect* owner;
    // A reference to one of the rectangles above, which outlive the table.
    const platform::BoxRect& screen;
    int x, y;
  } cases[] = {
      {"on the game window", 300, 150, &window, screen, 270, 265},
      {"no game window: on the screen", 300, 150, nullptr, screen, 490, 285},
      {"game window over the right and bottom edges", 400, 200, &rightEdge, screen, 880, 520},
      {"box larger than the screen", 1400, 800, &window, screen, 0, 0},
      {"on a second display", 300, 150, nullptr, second, 1530, 225},
  };
  for (const Case& c : cases) {
    // No case expects -1, so a coordinate that was never written fails the check.
    int x = -1, y = -1;
    platform::PlaceMessageBox(c.width, c.height, c.owner, c.screen, &x, &y);
    EXPECT_EQ(x, c.x) << c.name;
    EXPECT_EQ(y, c.y) << c.name;
  }
}

}  // namespace
