#pragma once
// The F2 copy: the highlighted choice or, when no choice window is open, the text of the topmost string
// picture under the mouse cursor that was last drawn visible, put on the clipboard as plain text.

// Does nothing unless "SelectedText_to_ClipBoard_F2" and "ClipBoard_Use" are both 1 or more.
void CopyTextToClipboard();
