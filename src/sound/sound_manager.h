#pragma once
// The sound manager (gSoundManager). Stand-in until the sound subsystem lands.

#include <string>

enum SoundKind { SOUND_BGM = 0, SOUND_BGS = 1, SOUND_SE = 2 };

class SoundManager {
 public:
  void SizeHandleTables();
  // Plays sound `id` of `kind`; -1 stops that kind.
  void Play(int kind, int id, int fadeFrames, int startMs, int duplicate);
  void Update();
  void StopSe(int duplicate);
  void ReleaseUnused(int all);
  void LoadSoundFile(int kind, int id, const std::string& file);

  int bgmFadeCounter = -1, bgsFadeCounter = -1, bgmFadeLength = -1, bgsFadeLength = -1;
  int bgmVolume = 100;
  int bgsVolume = 100;
  int bgmStartVolume = 0, bgsStartVolume = 0;
};

extern SoundManager gSoundManager;

// Registers the file named in `text` in the kind's next spare entry and gives that id for
// SoundManager::Play; -10 when handled in place, -1 for an empty or refused name (stand-in: always -1).
int PlaySoundByName(int kind, int fadeFrames, int item3, int volume, int pitch, int startMs,
                    const std::string& text);
