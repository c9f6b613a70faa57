/*
 * Renders a song by alternating between two jobs: sending the events that are due, then letting
 * the synthesizer write at most 64 frames. The frames written move the position on, so no other
 * clock is involved. Render and the control methods run on different threads and share the state
 * under mutex_; Dispatch, JumpTo and LoopBack take no lock and count on their caller to hold it.
 * Play needs a non-null song, and the playing state is reached only through it, which lets Render
 * use song_ unchecked.
 */
#include "platform/midi/midi_sequencer.h"

#include <algorithm>
#include <cmath>

namespace platform::midi {
namespace {

// Events are sent only between steps, so this bounds how late one can sound: at 44100 Hz, 64
// frames are about 1.5 ms.
constexpr int STEP_FRAMES = 64;
constexpr float BASE_GAIN = 0.5f;
constexpr int DRUM_CHANNEL = 9;

bool IsNoteMessage(uint8_t status) {
  uint8_t kind = status & 0xF0;
  return kind == 0x80 || kind == 0x90 || kind == 0xA0;
}

}  // namespace

MidiSequencer::MidiSequencer(const SynthLibrary& library, fluid_synth_t* synth, int sampleRate)
    : lib_(library), synth_(synth), rate_(sampleRate) {
  // Twelve half-decibel steps down is -6 dB, a gain of about 0.25.
  SetMasterVolume(-12);
}

void MidiSequencer::Dispatch(const MidiEvent& e) {
  int channel = e.status & 0x0F;
  int key = e.data1;
  if (IsNoteMessage(e.status) && channel != DRUM_CHANNEL) {
    key += keyShift_;
    // A note shifted off the keyboard is dropped, not wrapped. Its note-off is dropped by the same
    // test, as the shift changes only in Play, which resets the synthesizer.
    if (key < 0 || key > 127) return;
  }
  switch (e.status & 0xF0) {
    case 0x80:
      lib_.noteOff(synth_, channel, key);
      break;
    case 0x90:
      // By MIDI convention a note-on with velocity 0 is a note-off.
      if (e.data2 == 0) {
        lib_.noteOff(synth_, channel, key);
      } else {
        lib_.noteOn(synth_, channel, key, e.data2);
      }
      break;
    case 0xA0:
      lib_.keyPressure(synth_, channel, key, e.data2);
      break;
    case 0xB0:
      lib_.controlChange(synth_, channel, e.data1, e.data2);
      break;
    case 0xC0:
      lib_.programChange(synth_, channel, e.data1);
      break;
    case 0xD0:
      lib_.channelPressure(synth_, channel, e.data1);
      break;
    case 0xE0:
      // The low seven bits come first: data bytes 0 and 64 give 8192, the centre.
      lib_.pitchBend(synth_, channel, e.data1 | e.data2 << 7);
      break;
  }
}

void MidiSequencer::JumpTo(int64_t us) {
  lib_.systemReset(synth_);
  next_ = 0;
  if (song_) {
    // Stops before the events timed exactly at the target; Render sends those, so notes starting
    // there are heard.
    for (; next_ < song_->events.size() && song_->events[next_].timeUs < us; ++next_) {
      const MidiEvent& e = song_->events[next_];
      if (!IsNoteMessage(e.status)) Dispatch(e);  // programs, controllers and bends that are in effect
    }
  }
  positionUs_ = double(us);
}

void MidiSequencer::LoopBack() {
  // A loop mark at or past the end counts as 0, which keeps the loop length above zero for fmod.
  const int64_t loopStartUs = song_->loopStartUs < song_->lengthUs ? song_->loopStartUs : 0;
  // Keeps the loop in time; of a loop shorter than a step only the part in this step is kept, so such a
  // loop plays at most once per step.
  const double loopUs = double(song_->lengthUs - loopStartUs);
  // With length 10 s, loop start 4 s and position 10.001 s, play goes on at 4.001 s.
  const double overshoot = std::fmod(positionUs_ - double(song_->lengthUs), loopUs);
  JumpTo(loopStartUs);
  positionUs_ += overshoot;
}

void MidiSequencer::Render(int16_t* out, int frames) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (state_ == PlayState::PAUSED) {  // frozen: the synthesizer resumes mid-note on restart
    std::fill_n(out, size_t(frames) * 2, int16_t(0));
    return;
  }
  for (int done = 0; done < frames;) {
    bool resting = false;
    if (state_ == PlayState::PLAYING) {
      const auto& events = song_->events;
      while (next_ < events.size() && events[next_].timeUs <= positionUs_) Dispatch(events[next_++]);
      if (next_ == events.size() && positionUs_ >= double(song_->lengthUs)) {
        if (!loop_) {
          state_ = PlayState::STOPPED;
          positionUs_ = 0;
        } else if (song_->lengthUs > 0) {
          LoopBack();
        } else {
          // A song without length has sent its events once: it rests at its end, still playing, and its
          // position stays there (never past the length it reports).
          resting = true;
          positionUs_ = double(song_->lengthUs);
        }
      }
    }
    int n = std::min(STEP_FRAMES, frames - done);
    // Also runs when stopped, so notes still fading out are heard to their end.
    lib_.writeS16(synth_, n, out + done * 2, 0, 2, out + done * 2, 1, 2);
    // At 48000 Hz and tempo 2, 64 frames add about 2667 us of song time.
    if (state_ == PlayState::PLAYING && !resting) positionUs_ += n * 1e6 / rate_ * tempo_;
    done += n;
  }
}

void MidiSequencer::Play(std::shared_ptr<const MidiSong> song, int listNumber, int64_t startUs, int keyShift,
                         bool loop) {
  std::lock_guard<std::mutex> lock(mutex_);
  song_ = std::move(song);
  listNumber_ = listNumber;
  keyShift_ = std::clamp(keyShift, -24, 24);
  loop_ = loop;
  JumpTo(std::clamp<int64_t>(startUs, 0, song_->lengthUs));
  state_ = PlayState::PLAYING;
}

void MidiSequencer::Stop() {
  std::lock_guard<std::mutex> lock(mutex_);
  lib_.allSoundsOff(synth_, -1);
  state_ = PlayState::STOPPED;
  positionUs_ = 0;
}

void MidiSequencer::Pause() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (state_ == PlayState::PLAYING) state_ = PlayState::PAUSED;
}

void MidiSequencer::Resume() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (state_ == PlayState::PAUSED) state_ = PlayState::PLAYING;
}

void MidiSequencer::SetMasterVolume(int volume) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Forty steps make a factor of ten in amplitude (20 dB). Volumes above 24 count as 24, a gain of
  // about 2.
  float gain = volume <= -127 ? 0.0f : BASE_GAIN * std::pow(10.0f, std::min(volume, 24) / 40.0f);
  lib_.setGain(synth_, gain);
}

void MidiSequencer::SetTempo(float factor) {
  std::lock_guard<std::mutex> lock(mutex_);
  tempo_ = std::isfinite(factor) && factor > 0 ? std::clamp(double(factor), 0.1, 10.0) : 1.0;
}

SequencerStatus MidiSequencer::Status() {
  std::lock_guard<std::mutex> lock(mutex_);
  return {state_, listNumber_, int64_t(positionUs_)};
}

bool MidiSequencer::IsPlayingList(int listNumber) {
  std::lock_guard<std::mutex> lock(mutex_);
  return state_ != PlayState::STOPPED && listNumber_ == listNumber;
}

}  // namespace platform::midi
