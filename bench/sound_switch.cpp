// The main thread's share of the sound manager: a BGM switch (Play and the next frame update) of a long Ogg
// Vorbis file from the data folder or from an archive, against reading the same file's bytes in the same
// iterations; and the frame update with 32 queued sound effects and two crossfades, against an empty one.
// The sound handles are the platform's, on the loopback device. The "Large" switches use 5-minute files and
// are left out of the smoke run; the others use 20 seconds.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "authoring/archive_packer.h"
#include "authoring/database_writers.h"
#include "authoring/sound_writers.h"
#include "authoring/temp_game_folder.h"
#include "data/database.h"
#include "files/data_location.h"
#include "files/file_layer.h"
#include "files/game_file.h"
#include "files/key_file.h"
#include "files/probe_archive.h"
#include "platform/audio/audio_device.h"
#include "sound/sound_manager.h"
#include "state/scene_controller.h"
#include "state/startup_globals.h"
#include "state/zere_ini_settings.h"
#include "state/zere_system.h"
#include "support/fake_hooks.h"
#include "support/fresh_game.h"
#include "support/runtime_error_capture.h"

namespace {

constexpr int RATE = 22050;
constexpr int SE_COUNT = 32;
constexpr int SPARE = 10;  // the last entries of each list are kept for sounds played by file name

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Mono Vorbis at low quality, so that five minutes encode in a few seconds.
const std::vector<uint8_t>& MusicImage(int seconds) {
  static std::vector<uint8_t> images[2];
  std::vector<uint8_t>& image = images[seconds > 60];
  if (image.empty()) image = test::EncodeOggVorbis(test::MakeMusicLikeClip(1, RATE, seconds), {}, 0.0f);
  return image;
}

// A fresh game with sound lists (BGM: 2 entries, BGS: 2, SE: 32), both modes on, the loopback device open and
// the data folder of `files`; the file layer over an archive when `archived`.
class SoundBench {
 public:
  SoundBench(const std::vector<test::ArchivePackFile>& files, bool archived) {
    if (archived) {
      test::ArchivePackOptions options;
      options.programTag = 300;
      options.keyString = BuiltInArchiveKey(ARCHIVE_KIND_300);
      folder_.WriteFile("Data.tarv", test::PackArchive(files, options));
    } else {
      for (const auto& f : files) folder_.WriteFile("Data/" + f.path, f.data);
    }
    ok_ = platform::OpenLoopbackAudioDevice(44100) && StartDataLocation({folder_.Path(), "Data/"});
    gSEandBGM = 3;
    gMidiAvailable = 0;
    gDataFolder = gDataPath = folder_.Path() + "Data/";
    gSystemDatabase = Database();
    gSystemDatabase.types.assign(4, test::MakeDatabaseType({2000, 1000, 1001, 1002}, 1));
    const int counts[3] = {2 + SPARE, 2 + SPARE, SE_COUNT + SPARE};
    for (int k = 0; k < 3; ++k)
      gSystemDatabase.types[size_t(k + 1)] = test::MakeDatabaseType({2000, 1000, 1001, 1002}, counts[k]);
    gSceneController.SetSoundListSizes();
    gSoundManager = SoundManager();
    gSoundManager.SizeHandleTables();
  }
  ~SoundBench() {
    gSoundManager = SoundManager();
    EndFileLayer();
    platform::CloseAudioDevice();
  }
  bool Ok() const { return ok_; }
  void SetEntry(int kind, int id, const std::string& file) {
    gSystemDatabase.WriteString(kind + 1, id, 0, file);
  }
  std::string DataPath(const std::string& file) const { return folder_.Path() + "Data/" + file; }
  // Why a load failed: the first error report, if any.
  std::string FirstReport() const { return errors_.Lines().empty() ? "no report" : errors_.Lines().front(); }

 private:
  test::FreshGame game_;
  test::MessageBoxRecorder boxes_;
  test::TempGameFolder folder_;
  test::RuntimeErrorCapture errors_;
  bool ok_ = false;
};

// Each iteration switches to the other of two BGM entries with the same long file: Play, which reads the
// file and makes a streamed sound, and the next frame update are timed; the frames that end the fade and
// delete the previous sound are not. Reading the file's bytes is timed in the same iteration.
void BgmSwitch(benchmark::State& state, int seconds, bool archived) {
  const std::vector<uint8_t>& image = MusicImage(seconds);
  const std::string bytes(image.begin(), image.end());
  SoundBench bench({{"BGM/a.ogg", bytes}, {"BGM/b.ogg", bytes}}, archived);
  if (!bench.Ok()) {
    state.SkipWithError("no loopback device or data location");
    return;
  }
  bench.SetEntry(SOUND_BGM, 0, "BGM/a.ogg");
  bench.SetEntry(SOUND_BGM, 1, "BGM/b.ogg");
  std::vector<uint8_t> read;
  double readSeconds = 0, switchSeconds = 0;
  int id = 0;
  for (auto _ : state) {
    double t0 = Now();
    ReadGameNamedFile(bench.DataPath("BGM/a.ogg"), read);
    double t1 = Now();
    gSoundManager.Play(SOUND_BGM, id, 0, 0, 0);
    gSoundManager.Update();
    double t2 = Now();
    gSoundManager.Update();
    gSoundManager.Update();
    if (gSoundManager.bgmHandle == 0 || read.size() != image.size()) {
      state.SkipWithError(("the music did not load: " + bench.FirstReport()).c_str());
      return;
    }
    readSeconds += t1 - t0;
    switchSeconds += t2 - t1;
    state.SetIterationTime(t2 - t1);
    id ^= 1;
  }
  const double n = double(state.iterations());
  state.counters["read_ms"] = readSeconds / n * 1000;
  state.counters["switch_ms"] = switchSeconds / n * 1000;
  state.counters["switch_per_read"] = switchSeconds / readSeconds;
  state.counters["file_kb"] = double(image.size()) / 1024;
}

void BM_BgmSwitchFromFolder(benchmark::State& state) { BgmSwitch(state, 20, false); }
void BM_BgmSwitchFromArchive(benchmark::State& state) { BgmSwitch(state, 20, true); }
void BM_BgmSwitchFromFolderLarge(benchmark::State& state) { BgmSwitch(state, 300, false); }
void BM_BgmSwitchFromArchiveLarge(benchmark::State& state) { BgmSwitch(state, 300, true); }
BENCHMARK(BM_BgmSwitchFromFolder)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BgmSwitchFromArchive)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BgmSwitchFromFolderLarge)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BgmSwitchFromArchiveLarge)->UseManualTime()->Unit(benchmark::kMillisecond);

// Batches of 100 frame updates, alternately of an empty manager and of one with 32 sound effects queued
// with long delays (each stepped every frame), a BGM crossfade and a BGS crossfade that last all run.
void BM_UpdateBusyAgainstEmpty(benchmark::State& state) {
  constexpr int BATCH = 100;
  constexpr int LONG = 1 << 29;
  std::vector<test::ArchivePackFile> files = {
      {"BGM/a.ogg", ""}, {"BGM/b.ogg", ""}, {"BGS/a.ogg", ""}, {"BGS/b.ogg", ""}, {"SE/se.wav", ""}};
  const std::vector<uint8_t>& music = MusicImage(2);
  const std::vector<uint8_t> se = test::MakeWav(test::MakeSine(1, RATE, RATE / 10, 440.0));
  for (auto& f : files)
    f.data =
        f.path == "SE/se.wav" ? std::string(se.begin(), se.end()) : std::string(music.begin(), music.end());
  SoundBench bench(files, false);
  if (!bench.Ok()) {
    state.SkipWithError("no loopback device or data location");
    return;
  }
  SoundManager empty;
  empty.SizeHandleTables();
  for (int kind = SOUND_BGM; kind <= SOUND_BGS; ++kind) {
    const std::string folder = kind == SOUND_BGM ? "BGM/" : "BGS/";
    bench.SetEntry(kind, 0, folder + "a.ogg");
    bench.SetEntry(kind, 1, folder + "b.ogg");
    gSoundManager.Play(kind, 0, 0, 0, 0);
    gSoundManager.Update();
    gSoundManager.Play(kind, 1, LONG, 0, 0);
  }
  for (int id = 0; id < SE_COUNT; ++id) {
    bench.SetEntry(SOUND_SE, id, "SE/se.wav");
    gSoundManager.Play(SOUND_SE, id, LONG, 0, id % 4);
  }
  if (gSoundManager.seQueue.size() != SE_COUNT || gSoundManager.oldBgmHandle == 0 ||
      gSoundManager.oldBgsHandle == 0) {
    state.SkipWithError(("the sounds did not load: " + bench.FirstReport()).c_str());
    return;
  }
  double emptySeconds = 0, busySeconds = 0;
  for (auto _ : state) {
    double t0 = Now();
    for (int i = 0; i < BATCH; ++i) empty.Update();
    double t1 = Now();
    for (int i = 0; i < BATCH; ++i) gSoundManager.Update();
    double t2 = Now();
    emptySeconds += t1 - t0;
    busySeconds += t2 - t1;
    state.SetIterationTime((t2 - t1) / BATCH);
  }
  const double n = double(state.iterations()) * BATCH;
  state.counters["empty_us"] = emptySeconds / n * 1e6;
  state.counters["busy_us"] = busySeconds / n * 1e6;
  state.counters["busy_per_empty"] = busySeconds / emptySeconds;
}
BENCHMARK(BM_UpdateBusyAgainstEmpty)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
