#pragma once
// The sound manager (gSoundManager): the one owner of every sound of the running game. It maps the sound
// ids of the three kinds (entries of the system database's BGM, BGS and SE lists) to sound handles, loads
// sounds on first use, plays, fades and stops them, runs the sound-effect queue and hands MIDI music to the
// MIDI library. Handle 0 means none.

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

enum SoundKind { SOUND_BGM = 0, SOUND_BGS = 1, SOUND_SE = 2 };

// One queued sound-effect request.
struct SeQueueEntry {
  int handle = 0;  // the sound to play; -1 a stop request
  int delay = 0;   // frames until it is carried out; 0 this frame; -1 started, waiting for its end
  int tag = 0;     // 0 plays the id's own handle; any other value a private copy, grouped for StopSe
};

class SoundManager {
 public:
  SoundManager();
  ~SoundManager();
  SoundManager(const SoundManager&) = default;
  SoundManager& operator=(const SoundManager&) = default;

  // Loading and releasing (sound_loading.cpp, sound_release.cpp).
  void SizeHandleTables();
  void Reset();
  void ScanSoundLists();
  bool LoadSound(int kind, int id);
  void LoadSoundFile(int kind, int slot, const std::string& fileName);
  // Loads a file into the music cache as a sampled BGM is loaded (with its loop tags), touching no MIDI
  // state or list item: a BGS played by file name comes back this way after a load.
  void LoadMusicFile(const std::string& fileName);
  void ReadLoopTags(int handle, const std::vector<uint8_t>& image);
  void ReleaseHandle(int kind, int handle);
  bool FreeSound(int kind, int id);
  void ReleaseUnused(int all);

  // Playback (sound_play.cpp, sound_update.cpp). id -1 or 65535 stops the kind; for an SE `fadeFrames` is
  // the delay before the request is carried out.
  void Play(int kind, int id, int fadeFrames, int startMs, int tag);
  void Update();
  void StopSe(int tag);

  // What the system variables and queries read and write (sound_info.cpp), for kind BGM or BGS: the
  // playing position and the length in ms (0 when none plays), and the tempo in percent of the playing
  // sound (the MIDI library's master tempo for a MIDI BGM, else the handle's frequency).
  int PlayingPositionMs(int kind);
  int LengthMs(int kind);
  void SetTempo(int kind, int percent);

  // The handle of an id, 0 when it has none; SetHandle gives an id a handle (0 takes its handle away).
  int HandleOf(int kind, int id) const;
  void SetHandle(int kind, int id, int handle);
  int MidiStateOf(int id) const;

  std::map<int, int> handleById[3];
  std::map<int, int> baseFrequency;
  std::map<int, int64_t> loopStartSample;
  std::map<int, int64_t> loopEndSample;
  int oldBgmHandle = 0, bgmHandle = 0, oldBgsHandle = 0, bgsHandle = 0;
  int bgmFadeCounter = -1, bgsFadeCounter = -1, bgmFadeLength = -1, bgsFadeLength = -1;
  int bgmVolume = 100;
  int bgsVolume = 100;
  int bgmPitch = 100, bgsPitch = 100;
  int oldBgmVolume = 0, oldBgsVolume = 0;
  int bgmStartVolume = 0, bgsStartVolume = 0;
  std::list<SeQueueEntry> seQueue;
  std::vector<int> seEvictionValue;
  std::vector<int> midiState;  // per BGM id: 0 not MIDI, 1 handed to the MIDI library, -1 file missing
  uint8_t midiPlaying = 0, oldMidiPlaying = 0;
  int loadedSeCount = 0;
  uint8_t listsScanned = 0;
  int midiListId = 0;
  std::vector<int> extraSeHandles;
  double volumeScale = 2.5;

 private:
  void SetMidiState(int id, int state);
  void EvictSoundEffects();
  void ForgetHandleData(int handle);
  void ForgetHandle(int kind, int id);
  void DropCachedHandle(int kind, int handle);
  bool InSeQueue(int handle) const;
  void PlayBgm(int id, int fadeFrames, int startMs);
  void PlayMidiBgm(int id, int fadeFrames, int startMs);
  void PlaySampledBgm(int id, int fadeFrames, int startMs);
  void StopBgm(int fadeFrames);
  void PlayBgs(int id, int fadeFrames, int startMs);
  void StartBgs(int id, int startMs);
  void PlaySe(int id, int fadeFrames, int tag);
  void UpdateBgmFade();
  void UpdateBgsFade();
  void EndFadeStep(int kind, int c, int& oldHandle, int& counter);
  void UpdateSeQueue();
};

extern SoundManager gSoundManager;

// The two file-name caches (path under the data folder -> handle): [0] BGM and BGS, [1] SE.
extern std::map<std::string, int> gSoundFileCache[2];
// The handle that the kind's file-name cache holds for a file under the data folder, 0 when none.
int CachedSoundFileHandle(int kind, const std::string& fileName);

// Plays SE entry `id` for the windows (a private copy, tag -1); nothing for a negative id or an empty name.
void PlaySystemSe(int id);

// Registers the file named in `text` (lines: file name, volume, pitch, item 3) in the kind's next spare
// entry and gives that id for SoundManager::Play; -10 when handled in place ("INITIALIZE", or the file is
// the BGM or BGS already playing), -1 for an empty or refused name.
int PlaySoundByName(int kind, int fadeFrames, int item3, int volume, int pitch, int startMs,
                    const std::string& text);
