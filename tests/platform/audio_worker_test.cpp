#include <gtest/gtest.h>

#include <mutex>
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

class StreamWorkerTest : public audio_test::LoopbackTest {};

// A voice started without filling on the caller's thread (as streamed sounds are) is read only by the
// stream worker: starting, seeking while playing, stopping and resuming never decode on the caller's thread.
TEST_F(StreamWorkerTest, StreamedVoicesAreReadOnlyOnTheWorker) {
  auto owned = std::make_unique<WatchedSource>();
  WatchedSource* source = owned.get();
  auto voice = std::make_shared<SoundVoice>(std::move(owned), 3, 4096);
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

}  // namespace
