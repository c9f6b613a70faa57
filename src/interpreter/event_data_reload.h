#pragma once
// The test-play data reload: the common events, the system and user databases, the tilesets and the
// current map are read again while the game goes on; running events, parallel common events and sounds do
// not survive it.

void ReloadEventData();

// Forgets the ".common" files loaded by calls by name (commands_call.cpp).
void ForgetLoadedCommonFiles();
