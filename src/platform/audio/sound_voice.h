#pragma once
// One playing voice: an OpenAL source fed with a queue of buffers from a PCM source. Loops are spliced
// into the queued data at the loop end, so they are exact to the sample. Every member but ServiceFromWorker
// is used with AudioMutex held.

#include <AL/al.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/pcm_source.h"

namespace platform::audio {

class SoundVoice {
 public:
  // `readsOutsideLock`: the worker reads the source without the lock (only it reads a streamed source);
  // otherwise every read is made with the lock held.
  SoundVoice(std::unique_ptr<PcmSource> source, int bufferCount, int chunkFrames, bool readsOutsideLock = false);
  ~SoundVoice();
  SoundVoice(const SoundVoice&) = delete;
  SoundVoice& operator=(const SoundVoice&) = delete;

  bool Ok() const { return source_ != 0; }
  void Release();  // frees the OpenAL objects; the voice is inert afterwards

  // Starts playing. `fillNow` queues the first data on the calling thread (memory sources only);
  // otherwise the worker starts the voice on its next pass.
  void Play(bool loop, bool fromTop, bool fillNow);
  void Stop();
  bool IsPlaying() const { return active_; }
  void Service();  // the worker's step: recycle played buffers, queue new data, restart after an underrun
  // The worker's step, called without the lock: opens the source where that was left from the load, then
  // services the voice, reading the source outside the lock when the voice allows it.
  void ServiceFromWorker(std::mutex& mutex);

  const PcmFormat& Format() const { return format_; }
  int64_t Position();
  void SetPosition(int64_t frame, bool fillNow);
  void SetLoopStart(int64_t frame) { loopStart_ = frame; }
  void SetLoopEnd(int64_t frame) { loopEnd_ = frame; }
  int64_t LoopStart() const { return loopStart_; }
  int64_t LoopEnd() const { return loopEnd_; }
  void SetGain(float gain);
  void SetPitch(float pitch);

 private:
  struct Segment {
    int64_t start;
    int count;
  };
  struct Chunk {
    ALuint buffer;
    std::vector<Segment> segments;
  };

  // Where reading stands: copied out of the voice for a read without the lock, put back after it.
  struct ReadState {
    int64_t readPos;
    bool needSeek;
    bool drained;
    int64_t frames;
    bool looping;
    int64_t loopStart;
    int64_t loopEnd;
  };
  struct Decoded {
    std::vector<int16_t> samples;
    std::vector<Segment> segments;
  };

  ReadState CurrentReadState() const;
  void AdoptReadState(const ReadState& state);
  bool ReadChunk(ReadState& state, Decoded* out);
  void QueueChunk(const Decoded& decoded);
  void Recycle();
  void Refill();
  void StartOrFinish();
  void ClearQueue();

  std::unique_ptr<PcmSource> pcm_;
  PcmFormat format_;
  int chunkFrames_;
  ALuint source_ = 0;
  std::vector<ALuint> freeBuffers_;
  std::deque<Chunk> queued_;
  bool readsOutsideLock_;
  uint64_t generation_ = 0;    // moves on with every play, stop and new position: a read made meanwhile is void
  Decoded scratch_;            // used with the lock held
  std::vector<Decoded> ahead_;  // the worker's reads without the lock
  int64_t readPos_ = 0;  // next frame to queue (or where play resumes while stopped)
  bool needSeek_ = false;
  int64_t loopStart_ = 0;
  int64_t loopEnd_ = -1;  // -1: the end of the data
  bool looping_ = false;
  bool active_ = false;   // playing as far as callers are concerned
  bool drained_ = false;  // the data ended (not looping); the voice stops when the queue has played out
};

}  // namespace platform::audio
