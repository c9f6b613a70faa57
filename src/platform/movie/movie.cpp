/*
 * Plays Theora clips as images: a map ties each image number to its clip, and the time passed
 * since the last look decides which frame the image shows. Nothing advances by itself; Find brings
 * a movie up to date before most operations touch it, and UpdateMovies does so for all of them.
 * The sound track is a separate voice that is started, stopped and moved along with the position,
 * under the audio mutex. The map has no lock of its own, so calls must not overlap.
 */
#include "platform/movie/movie.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

#include "platform/audio/internal/audio_engine.h"
#include "platform/audio/sound_voice.h"
#include "platform/clock.h"
#include "platform/file_source.h"
#include "platform/graphics/image.h"
#include "platform/graphics/internal/refused_memory.h"
#include "platform/movie/theora_clip.h"
#include "platform/never_destroyed.h"

namespace platform {
namespace {

constexpr size_t MAX_MOVIE_BYTES = size_t(1) << 30;

struct Movie {
  std::unique_ptr<movie::TheoraClip> clip;
  std::vector<uint8_t> rgba;
  // Starts at 0 because loading already puts frame 0 into the image.
  int shownFrame = 0;
  bool playing = false;
  // Movie time, with the play rate already applied.
  double positionUs = 0;
  int64_t lastClockUs = 0;
  double rate = 1.0;
  int volume = 10000;
  // Null when the clip has no sound or no voice could be set up; the movie then plays silently.
  std::shared_ptr<audio::SoundVoice> sound;

  // Widened before multiplying: 100000 frames of 40000 us make 4000000000, too much for 32 bits.
  int64_t DurationUs() const { return int64_t(clip->Info().frameCount) * clip->Info().frameTimeUs; }
};

std::map<int, Movie>& Movies() {
  static NeverDestroyed<std::map<int, Movie>> movies;
  return movies.Get();
}

void ReleaseSound(Movie& m) {
  if (!m.sound) return;
  std::lock_guard<std::mutex> lock(audio::AudioMutex());
  // Taken off the worker's list before its release, under one lock, so no other holder of the
  // mutex finds a released voice listed.
  audio::RemoveWorkerVoice(m.sound.get());
  m.sound->Release();
  m.sound.reset();
}

// Runs `op` on the sound track with the lock held (nothing when the movie has none).
template <typename Op>
void WithSound(Movie& m, Op op) {
  if (!m.sound) return;
  std::lock_guard<std::mutex> lock(audio::AudioMutex());
  op(*m.sound);
}

void StartSound(Movie& m) {
  const audio::PcmBuffer& pcm = m.clip->Sound();
  if (!pcm) return;
  std::lock_guard<std::mutex> lock(audio::AudioMutex());
  if (!audio::EnsureAudioDeviceLocked()) return;
  auto voice =
      std::make_shared<audio::SoundVoice>(audio::MakeMemoryPcmSource(pcm, m.clip->SoundFormat()), 3, 4096);
  if (!voice->Ok()) return;
  audio::AddWorkerVoice(voice);
  m.sound = std::move(voice);
}

// At 44100 Hz, 1.5 s is sound frame 66150.
int64_t SoundFrame(const Movie& m) { return int64_t(m.positionUs * m.clip->SoundFormat().sampleRate / 1e6); }

void ShowFrame(int image, Movie& m) {
  const movie::MovieInfo& info = m.clip->Info();
  // A finished movie stands at its full duration, one frame too far: 4 s at 40000 us gives 100,
  // held to 99 in a clip of 100 frames.
  int frame = int(std::clamp<int64_t>(int64_t(m.positionUs) / info.frameTimeUs, 0, info.frameCount - 1));
  if (frame == m.shownFrame) return;
  if (m.clip->DecodeTo(frame, &m.rgba))
    UpdateImagePixels(image, 0, 0, info.width, info.height, m.rgba.data());
  // Noted even if decoding failed: the old picture stays and the same frame is not tried again at
  // each update.
  m.shownFrame = frame;
}

void Advance(int image, Movie& m) {
  if (m.playing) {
    int64_t now = GetNowUs();
    // 20 ms at rate 1.5 adds 30000 us. A new rate affects only later time, as Find advances before
    // the rate is set.
    m.positionUs += double(now - m.lastClockUs) * m.rate;
    m.lastClockUs = now;
    if (m.positionUs >= double(m.DurationUs())) {
      // Held exactly at the end, which is how PlayMovieImage knows to start over.
      m.positionUs = double(m.DurationUs());
      m.playing = false;
      WithSound(m, [](audio::SoundVoice& v) { v.Stop(); });
    }
  }
  ShowFrame(image, m);
}

// The movie of an image, brought up to date; null when the image is not a (live) movie.
Movie* Find(int image) {
  auto it = Movies().find(image);
  if (it == Movies().end()) return nullptr;
  // The image may have been deleted on its own; its movie is dropped here, at the next lookup.
  if (!IsImage(image)) {
    ReleaseSound(it->second);
    Movies().erase(it);
    return nullptr;
  }
  Advance(image, it->second);
  return &it->second;
}

template <typename Op>
int WithMovie(int image, Op op) {
  Movie* m = Find(image);
  if (!m) return -1;
  op(*m);
  return 1;
}

}  // namespace

// -1 when the movie cannot be read or the memory for its first frame is refused.
int LoadMovieImageFromMemory(const void* data, size_t size) {
  if (!data || size == 0) return -1;
  Movie m;
  const bool decoded = graphics::FailOnRefusedMemory(false, [&] {
    // The bytes are copied, so the caller may free its buffer after the call.
    m.clip = movie::TheoraClip::Open(std::make_shared<const std::vector<uint8_t>>(
        static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size));
    return m.clip && m.clip->DecodeTo(0, &m.rgba);
  });
  if (!decoded) return -1;
  int image = CreateImageFromPixels(m.rgba.data(), m.clip->Info().width, m.clip->Info().height);
  if (image < 0) return -1;
  // Comes after the last failure exit, so a failed load leaves no voice with the worker.
  StartSound(m);
  Movies()[image] = std::move(m);
  return image;
}

int LoadMovieImage(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeFileSource(path, MAX_MOVIE_BYTES, bytes)) return -1;
  return LoadMovieImageFromMemory(bytes.data(), bytes.size());
}

bool IsMovieImage(int image) { return Find(image) != nullptr; }

int PlayMovieImage(int image) {
  return WithMovie(image, [](Movie& m) {
    if (m.playing) return;
    if (m.positionUs >= double(m.DurationUs())) m.positionUs = 0;
    m.playing = true;
    // Restarts the clock, or the time spent paused would count as played.
    m.lastClockUs = GetNowUs();
    int64_t frame = SoundFrame(m);
    WithSound(m, [&](audio::SoundVoice& v) {
      v.SetPosition(frame, true);
      v.Play(false, false, true);
    });
  });
}

int PauseMovieImage(int image) {
  return WithMovie(image, [](Movie& m) {
    m.playing = false;
    WithSound(m, [](audio::SoundVoice& v) { v.Stop(); });
  });
}

int SeekMovieImage(int image, int64_t ms) {
  int result = WithMovie(image, [&](Movie& m) {
    // Clamped in milliseconds before the multiplication, so a huge argument cannot overflow.
    m.positionUs = double(std::clamp<int64_t>(ms, 0, m.DurationUs() / 1000) * 1000);
    m.lastClockUs = GetNowUs();
    int64_t frame = SoundFrame(m);
    WithSound(m, [&](audio::SoundVoice& v) { v.SetPosition(frame, true); });
  });
  // Find ran before the position changed, so a second call is needed to draw the new frame.
  if (result == 1) Find(image);  // shows the frame sought
  return result;
}

int SetMovieImagePlayRate(int image, double rate) {
  return WithMovie(image, [&](Movie& m) {
    // Zero, negative and non-finite rates mean normal speed.
    m.rate = std::isfinite(rate) && rate > 0 ? std::clamp(rate, 0.01, 100.0) : 1.0;
    WithSound(m, [&](audio::SoundVoice& v) { v.SetPitch(float(m.rate)); });
  });
}

int SetMovieImageVolume(int image, int volume) {
  return WithMovie(image, [&](Movie& m) {
    int v = std::clamp(volume, 0, 10000);
    m.volume = v;
    // Volume is in hundredths of a decibel below 10000: 8000 is -20 dB, a gain of 0.1. Zero is set
    // apart because the formula would leave 0.00001, not silence.
    float gain = v == 0 ? 0.0f : float(std::pow(10.0, (v - 10000) / 2000.0));
    WithSound(m, [&](audio::SoundVoice& voice) { voice.SetGain(gain); });
  });
}

int GetMovieImageVolume(int image) {
  Movie* m = Find(image);
  return m ? m->volume : -1;
}

int GetMovieImageState(int image) {
  Movie* m = Find(image);
  return m ? (m->playing ? 1 : 0) : -1;
}

int64_t GetMovieImagePositionMs(int image) {
  Movie* m = Find(image);
  return m ? int64_t(m->positionUs) / 1000 : -1;
}

int64_t GetMovieImageFrameTimeUs(int image) {
  Movie* m = Find(image);
  return m ? m->clip->Info().frameTimeUs : -1;
}

int GetMovieImageFrameCount(int image) {
  Movie* m = Find(image);
  return m ? m->clip->Info().frameCount : -1;
}

void UpdateMovies() {
  // Numbers are collected first because Find may erase entries, which would break a loop over the
  // map.
  std::vector<int> images;
  for (auto& [image, movie] : Movies()) images.push_back(image);
  for (int image : images) Find(image);
}

int DeleteMovieImage(int image) {
  // Looks in the map directly, so no frame is decoded for a movie about to go.
  auto it = Movies().find(image);
  if (it == Movies().end()) return -1;
  ReleaseSound(it->second);
  Movies().erase(it);
  DeleteImage(image);
  return 1;
}

void DeleteAllMovies() {
  while (!Movies().empty()) DeleteMovieImage(Movies().begin()->first);
}

}  // namespace platform
