/*
 * Keeps editable UTF-8 lines under integer handles and lets at most one of them, the active one,
 * take SDL's key and text events. OnEvent finds that line and edits its text at the cursor,
 * replaces the input method's composition, or ends the line through Finish, which stores the
 * status and leaves no line active. The line's text stays readable by handle after that. Whoever
 * changes the active handle while the service runs must call SyncSdlTextInput, which switches
 * SDL's text events to match.
 */
#include "platform/input/text_input.h"

#include <SDL.h>

#include <algorithm>
#include <map>

#include "platform/internal/main_window.h"
#include "platform/internal/services.h"
#include "platform/never_destroyed.h"

namespace platform {
namespace {

// The text is kept within maxBytes, and cursor is a byte offset from 0 to text.size() that is kept
// at the start of a character; the editing functions rely on both.
struct TextLine {
  int maxBytes = 0;
  bool cancelAllowed = false;
  int status = TEXT_INPUT_RUNNING;
  std::string text;
  size_t cursor = 0;
  std::string composition;
  int compositionCursor = 0;
};

struct TextInputState {
  std::map<int, TextLine> lines;
  int nextHandle = 1;  // never reset: a stale handle must not reach a new line
  int active = 0;
  int colours[TEXT_INPUT_COLOUR_COUNT];
  int listener = 0;
  TextInputState() { std::fill(std::begin(colours), std::end(colours), -1); }
};

TextInputState& State() {
  static NeverDestroyed<TextInputState> state;
  return state.Get();
}

TextLine* Find(int handle) {
  auto it = State().lines.find(handle);
  return it == State().lines.end() ? nullptr : &it->second;
}

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

size_t NextBoundary(const std::string& s, size_t pos) {
  if (pos >= s.size()) return s.size();
  ++pos;
  while (pos < s.size() && IsContinuation(s[pos])) ++pos;
  return pos;
}

// For "é", bytes C3 A9, position 2 steps to 1, finds the continuation byte A9 and goes on to 0.
size_t PreviousBoundary(const std::string& s, size_t pos) {
  if (pos == 0) return 0;
  --pos;
  while (pos > 0 && IsContinuation(s[pos])) --pos;
  return pos;
}

// The longest prefix of whole characters that fits in `room` bytes.
std::string FittingPrefix(const std::string& s, size_t room) {
  size_t end = 0;
  // A boundary is accepted only while it fits: "aé" takes 3 bytes, so with room 2 end reaches 1,
  // next becomes 3 and the result is "a".
  for (size_t next = NextBoundary(s, 0); end < s.size() && next <= room; next = NextBoundary(s, end))
    end = next;
  return s.substr(0, end);
}

void SyncSdlTextInput() {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  if (State().active)
    SDL_StartTextInput();
  else
    SDL_StopTextInput();
}

// Text and cursor are kept for the caller to read, while a half-made composition is dropped. With
// no active line, later keys change nothing until the next ActivateTextInput.
void Finish(TextLine& line, int status) {
  line.status = status;
  line.composition.clear();
  State().active = 0;
  SyncSdlTextInput();
}

void Insert(TextLine& line, const std::string& typed) {
  // The comparison keeps the unsigned subtraction from wrapping. With maxBytes 5 and "abc" in the
  // line, room is 2, so typing "éé" inserts one "é" and moves the cursor by 2 bytes; the rest is
  // dropped.
  size_t room = size_t(line.maxBytes) > line.text.size() ? line.maxBytes - line.text.size() : 0;
  std::string fit = FittingPrefix(typed, room);
  line.text.insert(line.cursor, fit);
  line.cursor += fit.size();
}

void OnKey(TextLine& line, SDL_Scancode key) {
  // While the input method composes, the keys edit the composition, not the line.
  if (!line.composition.empty()) return;
  const std::string& t = line.text;
  switch (key) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      Finish(line, TEXT_INPUT_CONFIRMED);
      break;
    case SDL_SCANCODE_ESCAPE:
      if (line.cancelAllowed) Finish(line, TEXT_INPUT_CANCELLED);
      break;
    case SDL_SCANCODE_BACKSPACE: {
      size_t from = PreviousBoundary(t, line.cursor);
      line.text.erase(from, line.cursor - from);
      line.cursor = from;
      break;
    }
    case SDL_SCANCODE_DELETE:
      line.text.erase(line.cursor, NextBoundary(t, line.cursor) - line.cursor);
      break;
    case SDL_SCANCODE_LEFT:
      line.cursor = PreviousBoundary(t, line.cursor);
      break;
    case SDL_SCANCODE_RIGHT:
      line.cursor = NextBoundary(t, line.cursor);
      break;
    case SDL_SCANCODE_HOME:
      line.cursor = 0;
      break;
    case SDL_SCANCODE_END:
      line.cursor = t.size();
      break;
    default:
      break;
  }
}

// Byte offset of the n-th character of a UTF-8 text.
int CharToByte(const std::string& s, int n) {
  size_t pos = 0;
  for (int i = 0; i < n && pos < s.size(); ++i) pos = NextBoundary(s, pos);
  return int(pos);
}

// The cursor arrives in characters and is stored in bytes: after two characters of three bytes
// each, 2 becomes 6.
void SetComposition(TextLine& line, const char* text, int cursorChars) {
  line.composition = text ? text : "";
  line.compositionCursor = CharToByte(line.composition, cursorChars);
}

void OnEvent(const SDL_Event& event, void*) {
  TextLine* line = Find(State().active);
  if (!line) return;
  switch (event.type) {
    case SDL_KEYDOWN:
      OnKey(*line, event.key.keysym.scancode);
      break;
    case SDL_TEXTINPUT:
      // The committed text takes the composition's place; were the composition left, OnKey would
      // go on ignoring the keys.
      line->composition.clear();
      Insert(*line, event.text.text);
      break;
    case SDL_TEXTEDITING:
      SetComposition(*line, event.edit.text, event.edit.start);
      break;
    case SDL_TEXTEDITING_EXT:  // a composition too long for the plain event
      SetComposition(*line, event.editExt.text, event.editExt.start);
      break;
    default:
      break;
  }
}

// nextHandle stays as it is, so handles from before the shutdown remain stale after a restart.
void Stop() {
  internal::RemoveEventListener(State().listener);
  State().listener = 0;
  State().active = 0;
  State().lines.clear();
}

}  // namespace

int MakeTextInput(int maxBytes, bool cancelAllowed) {
  if (maxBytes < 1) return -1;
  TextInputState& s = State();
  int handle = s.nextHandle++;
  TextLine& line = s.lines[handle];
  line.maxBytes = maxBytes;
  line.cancelAllowed = cancelAllowed;
  return handle;
}

bool ActivateTextInput(int handle) {
  TextLine* line = Find(handle);
  if (!line) return false;
  // A finished line can be taken up again with its text and cursor intact; the line that was
  // active before keeps its status and just stops receiving events.
  line->status = TEXT_INPUT_RUNNING;
  State().active = handle;
  SyncSdlTextInput();
  return true;
}

int GetTextInputStatus(int handle) {
  TextLine* line = Find(handle);
  return line ? line->status : -1;
}

std::string GetTextInputText(int handle) {
  TextLine* line = Find(handle);
  return line ? line->text : std::string();
}

bool SetTextInputText(int handle, const std::string& utf8) {
  TextLine* line = Find(handle);
  if (!line) return false;
  line->text = FittingPrefix(utf8, size_t(line->maxBytes));
  // Insert needs a cursor inside the text, so an offset into the old, perhaps longer text cannot
  // be kept.
  line->cursor = line->text.size();
  return true;
}

int GetTextInputCursor(int handle) {
  TextLine* line = Find(handle);
  return line ? int(line->cursor) : -1;
}

bool SetTextInputCursor(int handle, int byteOffset) {
  TextLine* line = Find(handle);
  if (!line || byteOffset < 0 || size_t(byteOffset) > line->text.size()) return false;
  // An offset inside a character moves back to its start: in "é" 1 becomes 0, while 2, the end,
  // stays.
  size_t pos = size_t(byteOffset);
  while (pos > 0 && pos < line->text.size() && IsContinuation(line->text[pos])) --pos;
  line->cursor = pos;
  return true;
}

std::string GetTextInputComposition(int handle, int* cursor) {
  TextLine* line = Find(handle);
  if (cursor) *cursor = line ? line->compositionCursor : 0;
  return line ? line->composition : std::string();
}

bool DeleteTextInput(int handle) {
  TextInputState& s = State();
  if (!s.lines.erase(handle)) return false;
  if (s.active == handle) {
    s.active = 0;
    SyncSdlTextInput();
  }
  return true;
}

int GetActiveTextInput() { return State().active; }

void SetTextInputColours(const int* colours) {
  // Reads TEXT_INPUT_COLOUR_COUNT values, so the caller's array must hold at least that many.
  std::copy_n(colours, TEXT_INPUT_COLOUR_COUNT, State().colours);
}

int GetTextInputColour(int index) {
  return index >= 0 && index < TEXT_INPUT_COLOUR_COUNT ? State().colours[index] : -1;
}

namespace internal {

void StartTextInput() {
  TextInputState& s = State();
  s.active = 0;
  s.lines.clear();
  // Compositions longer than the plain editing event holds arrive whole.
  SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
  SDL_StopTextInput();  // SDL starts with text input on; the input method stays off until a line asks
  s.listener = AddEventListener(OnEvent, nullptr);
  AddShutdownHandler(Stop);
}

}  // namespace internal
}  // namespace platform
