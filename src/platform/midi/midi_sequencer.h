#pragma once
// Plays one song on the synthesizer, timed by the samples it renders: events are sent in 64-frame steps,
// so timing follows the output exactly. Rendered by the stream worker; controlled from the main thread.

#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/midi/smf_reader.h"
#include "platform/midi/synth_library.h"

namespace platform::midi {

enum class PlayState { STOPPED = 0, PLAYING = 1, PAUSED = 2 };

struct SequencerStatus {
  PlayState state = PlayState::STOPPED;
  int listNumber = 0;
  int64_t positionUs = 0;
};

class MidiSequencer {
 public:
  MidiSequencer(const SynthLibrary& library, fluid_synth_t* synth, int sampleRate);

  // Interleaved stereo 16-bit; always fills every frame (silence when nothing plays).
  void Render(int16_t* out, int frames);

  void Play(std::shared_ptr<const MidiSong> song, int listNumber, int64_t startUs, int keyShift, bool loop);
  void Stop();
  void Pause();
  void Resume();
  void SetMasterVolume(int volume);  // higher is louder; 0.5 dB steps, -127 and below silent
  void SetTempo(float factor);
  SequencerStatus Status();
  bool IsPlayingList(int listNumber);

 private:
  void Dispatch(const MidiEvent& e);
  void JumpTo(int64_t us);  // resets the synthesizer and replays the controller state up to `us`
  void LoopBack();          // from the song's end to its loop start (a song with a length only)

  const SynthLibrary& lib_;
  fluid_synth_t* synth_;
  int rate_;
  std::mutex mutex_;
  std::shared_ptr<const MidiSong> song_;
  int listNumber_ = 0;
  size_t next_ = 0;
  double positionUs_ = 0;
  PlayState state_ = PlayState::STOPPED;
  int keyShift_ = 0;
  bool loop_ = true;
  double tempo_ = 1.0;
};

}  // namespace platform::midi
