#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <set>
#include <thread>

#include "audio_test_support.h"
#include "platform/audio/internal/audio_engine.h"
#include "platform/audio/sound_voice.h"

namespace {

using platform::audio::AudioMutex;
using platform::audio::PcmFormat;
using platform::audio::SoundVoice;

// An endless tone that notes on which threads it is read and sought.
class WatchedSource : public platform::audio::PcmSource {
 public:
  const PcmFormat& Format() const override { return format_; }
  bool Seek(int64_t) override {
    Note();
    return true;
  }
  int Read(int16_t* out, int frames) override {
    Note();
    for (int i = 0; i < frames * 2; ++i) out[i] = int16_t(i % 64 * 100);
    return frames;
  }
  std::set<std::thread::id> Threads() {
    std::lock_guard<std::mutex> lock(mutex_);
    return threads_;
  }

 private:
  void Note() {
    std::lock_guard<std::mutex> lock(mutex_);
    threads_.insert(std::this_thread::get_id());
  }
  PcmFormat format_{2, audio_test::RATE, int64_t(1) << 40};
  std::mutex mutex_;
  std::set<std::thread::id> threads_;
};

// A stereo source whose samples are the frame numbers (modulo 30000); a gate holds each read on its way, to
// find what callers may do while the worker reads.
class GatedSource : public platform::audio::PcmSource {
 public:
  const PcmFormat& Format() const override { return format_; }
  bool Seek(int64_t frame) override {
    position_ = frame;
    return true;
  }
  int Read(int16_t* out, int frames) override {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      ++reads_;
      changed_.notify_all();
      changed_.wait(lock, [&] { return open_; });
    }
    for (int i = 0; i < frames; ++i) out[2 * i] = out[2 * i + 1] = int16_t((position_ + i) % 30000);
    position_ += frames;
    return frames;
  }
  void SetOpen(bool open) {
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = open;
    changed_.notify_all();
  }
  bool WaitForReads(int count) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(60), [&] { return reads_ >= count; });
  }

 private:
  PcmFormat format_{2, audio_test::RATE, int64_t(1) << 30};
  int64_t position_ = 0;  // the worker's alone
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = true;
  int reads_ = 0;
};

// A source whose every read is refused memory on the thread that reads it.
class RefusedSource : public platform::audio::PcmSource {
 public:
  const PcmFormat& Format() const override { return format_; }
  bool Seek(int64_t) override { return true; }
  int Read(int16_t*, int) override { throw std::bad_alloc(); }

 private:
  PcmFormat format_{2, audio_test::RATE, int64_t(1) << 30};
};

class StreamWorkerTest : public audio_test::LoopbackTest {};

// Memory refused to the worker while it reads a voice stops that voice; the worker goes on and the other
// voices play on.
TEST_F(StreamWorkerTest, AVoiceWhoseReadIsRefusedMemoryStopsAndTheOthersPlayOn) {
  for (bool outsideLock : {false, true}) {
    SCOPED_TRACE(outsideLock ? "read outside the lock" : "read under the lock");
    auto refused = std::make_shared<SoundVoice>(std::make_unique<RefusedSource>(), 3, 4096, outsideLock);
    auto other = std::make_shared<SoundVoice>(std::make_unique<WatchedSource>(), 3, 4096, outsideLock);
    {
      std::lock_guard<std::mutex> lock(AudioMutex());
      ASSERT_TRUE(refused->Ok() && other->Ok());
      for (auto& voice : {refused, other}) {
        platform::audio::AddWorkerVoice(voice);
        voice->Play(true, true, false);
      }
    }
    platform::audio::SyncStreamWorker();
    EXPECT_GT(audio_test::Rms(audio_test::Render(8192), 4096, 8192), 0.01) << "the other voice fell silent";
    std::lock_guard<std::mutex> lock(AudioMutex());
    EXPECT_FALSE(refused->IsPlaying());
    EXPECT_TRUE(other->IsPlaying());
    for (auto& voice : {refused, other}) {
      platform::audio::RemoveWorkerVoice(voice.get());
      voice->Release();
    }
  }
}

// A voice started without filling on the caller's thread (as streamed sounds are) is read only by the
// stream worker, whether it reads under the lock or outside it: starting, seeking while playing, stopping
// and resuming never decode on the caller's thread.
TEST_F(StreamWorkerTest, StreamedVoicesAreReadOnlyOnTheWorker) {
  for (bool outsideLock : {false, true}) {
    SCOPED_TRACE(outsideLock ? "read outside the lock" : "read under the lock");
    auto owned = std::make_unique<WatchedSource>();
    WatchedSource* source = owned.get();
    auto voice = std::make_shared<SoundVoice>(std::move(owned), 3, 4096, outsideLock);
    {
      std::lock_guard<std::mutex> lock(AudioMutex());
      ASSERT_TRUE(voice->Ok());
      platform::audio::AddWorkerVoice(voice);
      voice->Play(true, true, false);
    }
    EXPECT_GT(audio_test::Rms(audio_test::Render(8192), 4096, 8192), 0.01) << "the worker did not play it";
    {
      std::lock_guard<std::mutex> lock(AudioMutex());
      voice->SetPosition(100000, false);
      voice->Stop();
      voice->Play(true, false, false);
    }
    audio_test::Render(8192);
    std::set<std::thread::id> threads = source->Threads();
    EXPECT_EQ(threads.size(), 1u) << "read on more than one thread";
    EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u) << "read on the caller's thread";
    std::lock_guard<std::mutex> lock(AudioMutex());
    platform::audio::RemoveWorkerVoice(voice.get());
    voice->Release();
  }
}

// A voice that reads outside the lock leaves the lock free while the worker is inside a read, and what that
// read brings is dropped when the caller moved the voice meanwhile: play goes on from the new position.
TEST_F(StreamWorkerTest, CallersDoNotWaitForAReadUnderWay) {
  constexpr int64_t MOVED_TO = 100000;
  auto owned = std::make_unique<GatedSource>();
  GatedSource* source = owned.get();
  auto voice = std::make_shared<SoundVoice>(std::move(owned), 3, 4096, true);
  struct Reopen {
    GatedSource* source;
    ~Reopen() { source->SetOpen(true); }  // never leaves the worker held
  } reopen{source};
  source->SetOpen(false);
  {
    std::lock_guard<std::mutex> lock(AudioMutex());
    ASSERT_TRUE(voice->Ok());
    platform::audio::AddWorkerVoice(voice);
    voice->Play(true, true, false);
  }
  ASSERT_TRUE(source->WaitForReads(1)) << "the worker did not read";
  // The worker lets go of the lock after its read: a generous cap, however late it is scheduled.
  bool locked = false;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!locked && std::chrono::steady_clock::now() < end) {
    locked = AudioMutex().try_lock();
    if (!locked) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(locked) << "the lock was held through the read";
  voice->SetPosition(MOVED_TO, false);
  AudioMutex().unlock();
  source->SetOpen(true);
  std::vector<float> heard = audio_test::Render(4096);
  std::vector<int16_t> expected;
  for (int64_t f = MOVED_TO; f < MOVED_TO + 2048; ++f) expected.insert(expected.end(), 2, int16_t(f % 30000));
  EXPECT_EQ(audio_test::FirstMismatch(heard, expected, 2.0f / 32768), -1) << "the stale read was played";
  std::lock_guard<std::mutex> lock(AudioMutex());
  EXPECT_TRUE(voice->IsPlaying());
  EXPECT_GE(voice->Position(), MOVED_TO);
  platform::audio::RemoveWorkerVoice(voice.get());
  voice->Release();
}

}  // namespace
