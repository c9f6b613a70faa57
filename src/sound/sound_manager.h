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
};

extern SoundManager gSoundManager;
