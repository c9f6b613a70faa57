/*
 * Plays a PCM source through an OpenAL source, using a small set of buffers that move between the
 * free list and the queue. Each service pass takes back played buffers, fills free ones chunk by
 * chunk, and then starts the source or ends the voice. Reading works on a ReadState copied out of
 * the voice, so the worker can decode without the lock and commit the result afterwards. The
 * generation counter shows whether a play, stop or new position has overtaken such a read.
 */
#include "platform/audio/sound_voice.h"

#include <AL/alext.h>

#include <algorithm>

#include "platform/audio/internal/audio_engine.h"

namespace platform::audio {

SoundVoice::SoundVoice(std::unique_ptr<PcmSource> source, int bufferCount, int chunkFrames, bool readsOutsideLock)
    : pcm_(std::move(source)), format_(pcm_->Format()), chunkFrames_(chunkFrames), readsOutsideLock_(readsOutsideLock) {
  // Clears any earlier error, so that the checks below report only on the calls made here.
  alGetError();
  alGenSources(1, &source_);
  if (alGetError() != AL_NO_ERROR) {
    source_ = 0;
    return;
  }
  // Two buffers at least, so one can be refilled while the other plays: a request for 1 gives 2,
  // one for 40 gives 16.
  freeBuffers_.resize(size_t(std::clamp(bufferCount, 2, 16)));
  alGenBuffers(ALsizei(freeBuffers_.size()), freeBuffers_.data());
  if (alGetError() != AL_NO_ERROR) {
    alDeleteSources(1, &source_);
    source_ = 0;
    freeBuffers_.clear();
    return;
  }
  // Plain playback: no distance model, no panning of stereo data.
  alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
  alSource3f(source_, AL_POSITION, 0.0f, 0.0f, 0.0f);
  alSourcef(source_, AL_ROLLOFF_FACTOR, 0.0f);
  alSourcei(source_, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
}

SoundVoice::~SoundVoice() { Release(); }

void SoundVoice::Release() {
  if (!source_) return;
  // This must come first: OpenAL refuses to delete a buffer that is still queued, and ClearQueue
  // brings every buffer back to freeBuffers_, so one delete call covers them all.
  ClearQueue();
  alDeleteSources(1, &source_);
  alDeleteBuffers(ALsizei(freeBuffers_.size()), freeBuffers_.data());
  freeBuffers_.clear();
  source_ = 0;
  active_ = false;
}

SoundVoice::ReadState SoundVoice::CurrentReadState() const {
  return {readPos_, needSeek_, drained_, format_.frames, looping_, loopStart_, loopEnd_};
}

// The loop settings are not copied back, since a read never changes them. The frame count is,
// because a read may find the data shorter than stated.
void SoundVoice::AdoptReadState(const ReadState& state) {
  readPos_ = state.readPos;
  needSeek_ = state.needSeek;
  drained_ = state.drained;
  format_.frames = state.frames;
}

// Reads up to one chunk of frames from the read position, jumping back to the loop start at the loop end.
bool SoundVoice::ReadChunk(ReadState& s, Decoded* out) {
  out->segments.clear();
  out->samples.resize(size_t(chunkFrames_) * format_.channels);
  int got = 0;
  int emptyLoops = 0;
  while (got < chunkFrames_) {
    if (s.needSeek) {
      if (!pcm_->Seek(s.readPos)) {
        s.drained = true;
        break;
      }
      s.needSeek = false;
    }
    // A loop end of -1, 0 or past the data means the end of the data: with 1000 frames, 800 stays
    // 800 and 1200 becomes 1000.
    int64_t loopEnd = s.loopEnd > 0 && s.loopEnd < s.frames ? s.loopEnd : s.frames;
    int64_t end = s.looping ? loopEnd : s.frames;
    // Stops at the loop end even in mid-chunk: with 4000 of 4096 frames got and the end 50 away,
    // it reads 50, and the next turns fill the last 46 from the loop start.
    int64_t want = std::min<int64_t>(chunkFrames_ - got, end - s.readPos);
    if (want <= 0) {
      // Counts jumps with no frame read between them. The third ends the voice's data, so an empty
      // loop cannot spin forever.
      if (!s.looping || ++emptyLoops > 2) {
        s.drained = true;
        break;
      }
      s.readPos = s.loopStart > 0 && s.loopStart < end ? s.loopStart : 0;
      s.needSeek = true;
      continue;
    }
    int n = pcm_->Read(out->samples.data() + size_t(got) * format_.channels, int(want));
    if (n <= 0) {
      s.frames = s.readPos;  // the data ends before its stated length: that is its length
      if (s.readPos == 0) s.drained = true;
      if (s.drained) break;
      continue;
    }
    emptyLoops = 0;
    // A jump opens a new segment. Position relies on this to turn a place in the queue back into a
    // source frame.
    if (!out->segments.empty() && out->segments.back().start + out->segments.back().count == s.readPos) {
      out->segments.back().count += n;
    } else {
      out->segments.push_back({s.readPos, n});
    }
    s.readPos += n;
    got += n;
  }
  out->samples.resize(size_t(got) * format_.channels);
  return got > 0;
}

// Needs a free buffer, which both callers check first.
void SoundVoice::QueueChunk(const Decoded& decoded) {
  Chunk chunk{freeBuffers_.back(), decoded.segments};
  freeBuffers_.pop_back();
  ALenum alFormat = format_.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
  alBufferData(chunk.buffer, alFormat, decoded.samples.data(), ALsizei(decoded.samples.size() * 2),
               format_.sampleRate);
  alSourceQueueBuffers(source_, 1, &chunk.buffer);
  queued_.push_back(std::move(chunk));
}

void SoundVoice::Refill() {
  ReadState state = CurrentReadState();
  while (!freeBuffers_.empty() && !state.drained && ReadChunk(state, &scratch_)) QueueChunk(scratch_);
  AdoptReadState(state);
}

void SoundVoice::ClearQueue() {
  // The source has to be stopped before its queue may be detached by setting buffer 0.
  alSourceStop(source_);
  alSourcei(source_, AL_BUFFER, 0);
  for (Chunk& chunk : queued_) freeBuffers_.push_back(chunk.buffer);
  queued_.clear();
  ++generation_;
}

void SoundVoice::Recycle() {
  ALint processed = 0;
  alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
  for (; processed > 0 && !queued_.empty(); --processed) {
    ALuint buffer = 0;
    alSourceUnqueueBuffers(source_, 1, &buffer);
    // queued_ keeps the order of the OpenAL queue, so its front is the buffer just unqueued.
    freeBuffers_.push_back(queued_.front().buffer);
    queued_.pop_front();
  }
}

void SoundVoice::StartOrFinish() {
  ALint state = 0;
  alGetSourcei(source_, AL_SOURCE_STATE, &state);
  if (state == AL_PLAYING) return;
  if (!queued_.empty()) {
    alSourcePlay(source_);  // first start, or a restart after the queue ran dry
  } else if (drained_) {
    active_ = false;  // played to the end: the next play starts from the top
    drained_ = false;
    readPos_ = 0;
    needSeek_ = true;
  }
}

void SoundVoice::Service() {
  if (!source_ || !active_) return;
  Recycle();
  Refill();
  StartOrFinish();
}

void SoundVoice::ServiceFromWorker(std::mutex& mutex) {
  pcm_->Prepare();
  if (!readsOutsideLock_) {
    std::lock_guard<std::mutex> lock(mutex);
    Service();
    return;
  }
  ReadState state;
  size_t room;
  uint64_t generation;
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (!source_ || !active_) return;
    Recycle();
    state = CurrentReadState();
    // Only the worker's passes use up free buffers while this voice streams, so this is how many
    // chunks are worth decoding ahead.
    room = freeBuffers_.size();
    generation = generation_;
  }
  size_t count = 0;
  for (; count < room && !state.drained; ++count) {
    if (ahead_.size() <= count) ahead_.emplace_back();
    if (!ReadChunk(state, &ahead_[count])) break;
  }
  std::lock_guard<std::mutex> lock(mutex);
  if (!source_ || !active_ || generation != generation_) {
    needSeek_ = true;  // the source was read on from where the voice stands: the next read seeks back
    return;
  }
  for (size_t i = 0; i < count && !freeBuffers_.empty(); ++i) QueueChunk(ahead_[i]);
  AdoptReadState(state);
  StartOrFinish();
}

void SoundVoice::Play(bool loop, bool fromTop, bool fillNow) {
  if (!source_) return;
  // Only the loop setting changes, and the queued data plays on. Clearing drained_ lets a voice
  // that had already read to the end go back to its loop start.
  if (active_ && !fromTop) {
    ++generation_;  // a read under way followed the old setting
    looping_ = loop;
    if (loop) drained_ = false;
    return;
  }
  ClearQueue();
  if (fromTop || readPos_ >= format_.frames) {
    readPos_ = 0;
    needSeek_ = true;
  }
  looping_ = loop;
  drained_ = false;
  active_ = true;
  if (fillNow) {
    Service();
  } else {
    WakeStreamWorker();
  }
}

void SoundVoice::Stop() {
  if (!source_ || !active_) return;
  // Taken before ClearQueue, which throws away the segments Position looks through.
  int64_t position = Position();
  ClearQueue();
  readPos_ = position;
  needSeek_ = true;
  drained_ = false;
  active_ = false;
}

int64_t SoundVoice::Position() {
  if (!source_ || !active_ || queued_.empty()) return std::min(readPos_, format_.frames);
  ALint state = 0;
  ALint offset = 0;
  alGetSourcei(source_, AL_SOURCE_STATE, &state);
  // Not started yet, or run dry: the offset tells nothing here, so the oldest queued frame stands
  // for the position.
  if (state != AL_PLAYING && state != AL_PAUSED) return queued_.front().segments.front().start;
  alGetSourcei(source_, AL_SAMPLE_OFFSET, &offset);
  // The offset counts from the head of the queue. With segments {900, 100} and {200, 300}, an
  // offset of 150 passes the first and gives 200 + 50 = 250.
  for (const Chunk& chunk : queued_) {
    for (const Segment& segment : chunk.segments) {
      if (offset < segment.count) return segment.start + offset;
      offset -= segment.count;
    }
  }
  return std::min(readPos_, format_.frames);
}

void SoundVoice::SetPosition(int64_t frame, bool fillNow) {
  if (!source_) return;
  bool playing = active_;
  ClearQueue();
  readPos_ = std::clamp<int64_t>(frame, 0, format_.frames);
  needSeek_ = true;
  drained_ = false;
  if (!playing) return;
  if (fillNow) {
    Service();
  } else {
    WakeStreamWorker();
  }
}

void SoundVoice::SetGain(float gain) {
  if (source_) alSourcef(source_, AL_GAIN, gain);
}

void SoundVoice::SetPitch(float pitch) {
  if (source_) alSourcef(source_, AL_PITCH, pitch);
}

}  // namespace platform::audio
