#pragma once
// Text-input lines of the kit: a line of UTF-8 text with a maximum length in bytes, edited with the
// keyboard and the input method, ended by Enter (confirm) or Escape (cancel, when allowed).

#include <string>

namespace platform {

enum TextInputStatus { TEXT_INPUT_RUNNING = 0, TEXT_INPUT_CONFIRMED = 1, TEXT_INPUT_CANCELLED = 2 };

// A new line; handles count from 1 and are never reused. Returns -1 for a maximum length below 1.
int MakeTextInput(int maxBytes, bool cancelAllowed);
// Makes the line the one that receives typing (one at a time). Returns false for a stale handle.
bool ActivateTextInput(int handle);
// TextInputStatus of the line, -1 for a stale handle.
int GetTextInputStatus(int handle);
// The text typed so far (or at the end); empty for a stale handle.
std::string GetTextInputText(int handle);
// Replaces the text (cut to the maximum length at a character boundary) and puts the cursor after it.
bool SetTextInputText(int handle, const std::string& utf8);
// Cursor as a byte offset into the text, -1 for a stale handle.
int GetTextInputCursor(int handle);
bool SetTextInputCursor(int handle, int byteOffset);
// The text the input method is composing, and the cursor in it (bytes); empty when none.
std::string GetTextInputComposition(int handle, int* cursor);
bool DeleteTextInput(int handle);
// The handle of the line that receives typing, 0 when none.
int GetActiveTextInput();

// The kit's seventeen text-input colours (0xRRGGBB, -1 for the kit's default), in the kit's order: normal
// text, normal cursor, composing background, composing cursor, composing underline, selected clause,
// input-mode text, three edge colours, then the seven colours of the candidate list.
constexpr int TEXT_INPUT_COLOUR_COUNT = 17;
void SetTextInputColours(const int* colours);
int GetTextInputColour(int index);

}  // namespace platform
