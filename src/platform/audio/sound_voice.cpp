#include "platform/audio/sound_voice.h"

#include <AL/alext.h>

#include <algorithm>

#include "platform/audio/internal/audio_engine.h"

namespace platform::audio {

SoundVoice::SoundVoice(std::unique_ptr<PcmSource> source, int bufferCount, int chunkFrames)
    : pcm_(std::move(source)), format_(pcm_->Format()), chunkFrames_(chunkFrames) {
  alGetError();
  alGenSources(1, &source_);
  if (alGetError() != AL_NO_ERROR) {
    source_ = 0;
    return;
  }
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
  scratch_.resize(size_t(chunkFrames_) * format_.channels);
}

SoundVoice::~SoundVoice() { Release(); }

void SoundVoice::Release() {
  if (!source_) return;
  ClearQueue();
  alDeleteSources(1, &source_);
  alDeleteBuffers(ALsizei(freeBuffers_.size()), freeBuffers_.data());
  freeBuffers_.clear();
  source_ = 0;
  active_ = false;
}

int64_t SoundVoice::EffectiveLoopEnd() const {
  return loopEnd_ > 0 && loopEnd_ < format_.frames ? loopEnd_ : format_.frames;
}

// Gathers up to one chunk of frames from the read position, jumping back to the loop start at the loop end.
bool SoundVoice::FillChunk(Chunk* chunk) {
  chunk->segments.clear();
  int got = 0;
  int emptyLoops = 0;
  while (got < chunkFrames_) {
    if (needSeek_) {
      if (!pcm_->Seek(readPos_)) {
        drained_ = true;
        break;
      }
      needSeek_ = false;
    }
    int64_t end = looping_ ? EffectiveLoopEnd() : format_.frames;
    int64_t want = std::min<int64_t>(chunkFrames_ - got, end - readPos_);
    if (want <= 0) {
      if (!looping_ || ++emptyLoops > 2) {
        drained_ = true;
        break;
      }
      int64_t start = loopStart_ > 0 && loopStart_ < end ? loopStart_ : 0;
      readPos_ = start;
      needSeek_ = true;
      continue;
    }
    int n = pcm_->Read(scratch_.data() + size_t(got) * format_.channels, int(want));
    if (n <= 0) {
      format_.frames = readPos_;  // the data ends before its stated length: that is its length
      if (readPos_ == 0) drained_ = true;
      if (drained_) break;
      continue;
    }
    emptyLoops = 0;
    if (!chunk->segments.empty() && chunk->segments.back().start + chunk->segments.back().count == readPos_) {
      chunk->segments.back().count += n;
    } else {
      chunk->segments.push_back({readPos_, n});
    }
    readPos_ += n;
    got += n;
  }
  if (got == 0) return false;
  ALenum alFormat = format_.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
  alBufferData(chunk->buffer, alFormat, scratch_.data(), ALsizei(got) * format_.channels * 2,
               format_.sampleRate);
  return true;
}

void SoundVoice::Refill() {
  while (!freeBuffers_.empty() && !drained_) {
    Chunk chunk{freeBuffers_.back(), {}};
    if (!FillChunk(&chunk)) break;
    freeBuffers_.pop_back();
    alSourceQueueBuffers(source_, 1, &chunk.buffer);
    queued_.push_back(std::move(chunk));
  }
}

void SoundVoice::ClearQueue() {
  alSourceStop(source_);
  alSourcei(source_, AL_BUFFER, 0);
  for (Chunk& chunk : queued_) freeBuffers_.push_back(chunk.buffer);
  queued_.clear();
}

void SoundVoice::Service() {
  if (!source_ || !active_) return;
  ALint processed = 0;
  alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
  for (; processed > 0 && !queued_.empty(); --processed) {
    ALuint buffer = 0;
    alSourceUnqueueBuffers(source_, 1, &buffer);
    freeBuffers_.push_back(queued_.front().buffer);
    queued_.pop_front();
  }
  Refill();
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

void SoundVoice::Play(bool loop, bool fromTop, bool fillNow) {
  if (!source_) return;
  if (active_ && !fromTop) {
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
  if (state != AL_PLAYING && state != AL_PAUSED) return queued_.front().segments.front().start;
  alGetSourcei(source_, AL_SAMPLE_OFFSET, &offset);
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
