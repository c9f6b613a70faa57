#include "sound_fixture.h"

#include <cstring>

#include "authoring/database_writers.h"
#include "data/database.h"
#include "messages/translate.h"
#include "sound/midi_library.h"
#include "sound/sound_manager.h"
#include "state/scene_controller.h"
#include "state/startup_globals.h"
#include "state/zere_ini_settings.h"

namespace sound_test {

int FakeSoundOutput::Load(SoundImage image, int dataType, bool ignoreLoopInfo) {
  std::string bytes(image->begin(), image->end());
  // Refused before a handle is taken, so a failed load does not raise Made().
  if (bytes.rfind("BAD", 0) == 0) return -1;
  FakeSound& s = sounds_[nextHandle_];
  s.dataType = dataType;
  s.ignoreLoopInfo = ignoreLoopInfo;
  s.image = std::move(bytes);
  return nextHandle_++;
}

int FakeSoundOutput::Duplicate(int handle) {
  // The count comes first because operator[] would insert an entry for an unknown handle.
  if (!sounds_.count(handle) || sounds_[handle].deleted) return -1;
  // Only the image and the source handle carry over; volume, frequency and loop points start from
  // their defaults.
  FakeSound copy;
  copy.duplicateOf = handle;
  copy.image = sounds_[handle].image;
  sounds_[nextHandle_] = copy;
  return nextHandle_++;
}

void FakeSoundOutput::Play(int handle, bool loop, bool fromTop) {
  FakeSound& s = At(handle);
  if (s.deleted) return;
  s.playing = true;
  s.looping = loop;
  s.plays++;
  // Without fromTop the position is kept, so a stopped sound resumes where it was.
  if (fromTop) s.playsFromTop++, s.positionMs = 0;
}

void FakeSoundOutput::Stop(int handle) {
  At(handle).playing = false;
  At(handle).stops++;
}

bool FakeSoundOutput::IsPlaying(int handle) { return !At(handle).deleted && At(handle).playing; }
void FakeSoundOutput::SetVolume(int handle, int volume) { At(handle).volume = volume; }
int FakeSoundOutput::GetFrequency(int handle) { return At(handle).frequency; }
// A frequency of 0 or less puts back the default of 44100.
void FakeSoundOutput::SetFrequency(int handle, int hz) { At(handle).frequency = hz <= 0 ? 44100 : hz; }
void FakeSoundOutput::SetLoopStartMs(int handle, int64_t ms) { At(handle).loopStartMs = ms; }
void FakeSoundOutput::SetLoopStartSamples(int handle, int64_t samples) {
  At(handle).loopStartSamples = samples;
}
void FakeSoundOutput::SetLoopEndSamples(int handle, int64_t samples) { At(handle).loopEndSamples = samples; }
void FakeSoundOutput::SetPositionMs(int handle, int64_t ms) { At(handle).positionMs = ms; }

void FakeSoundOutput::Delete(int handle) {
  // Counted on every call, so a test can tell a single delete from a repeated one. DeleteAll
  // leaves this count alone.
  At(handle).deletes++;
  At(handle).deleted = true;
  At(handle).playing = false;
}

void FakeSoundOutput::DeleteAll() {
  ++deleteAllCalls;
  for (auto& [handle, s] : sounds_) s.deleted = true, s.playing = false;
}

FakeSound& FakeSoundOutput::At(int handle) {
  auto it = sounds_.find(handle);
  if (it != sounds_.end()) return it->second;
  // Reset on every miss, so a write to an unknown handle does not show up in the next lookup.
  none_ = FakeSound();
  none_.deleted = true;
  return none_;
}

int FakeSoundOutput::LiveCount() const {
  int n = 0;
  for (const auto& [handle, s] : sounds_) n += !s.deleted;
  return n;
}

std::vector<std::string>& MidiCalls() {
  static std::vector<std::string> calls;
  return calls;
}

namespace {

void Record(std::string text) { MidiCalls().push_back(std::move(text)); }

}  // namespace

void InstallFakeMidiLibrary() {
  MidiLibrary& lib = gMidiLibrary;
  lib.loaded = true;
  lib.openDevice = [](int device, int option) {
    // Record returns nothing; the comma makes the lambda yield 0 after recording, as the entry
    // point needs an int.
    return Record("open " + std::to_string(device) + " " + std::to_string(option)), 0;
  };
  lib.play = [](int option, int list, int startMs, int fade, int shift) {
    Record("play " + std::to_string(option) + " " + std::to_string(list) + " " + std::to_string(startMs) +
           " " + std::to_string(fade) + " " + std::to_string(shift));
    return 0;
  };
  lib.stop = [](int) { return Record("stop"), 0; };
  lib.pause = [] { return Record("pause"), 0; };
  lib.restart = [] { return Record("restart"), 0; };
  // Recorded in hundredths, with 0.5 added so that a float just under a whole number is not cut
  // down: 1.25 gives "tempo 125".
  lib.setMasterTempo = [](float t) { return Record("tempo " + std::to_string(int(t * 100 + 0.5f))), 0; };
  lib.setMasterVolume = [](int v) { return Record("volume " + std::to_string(v)), 0; };
  lib.getPlayerStatus = [](void* buffer, int size) {
    const int32_t status[5] = {1, 4, 12345, 0, 0};
    // Five 4-byte values make 20 bytes; a smaller buffer gets only the leading ones.
    std::memcpy(buffer, status, size_t(std::min(size, 20)));
    return 0;
  };
  lib.getSmfInformation = [](void* buffer, int size, int list) {
    // The second value depends on the list number, so a test can tell which item was asked about:
    // list 3 gives 3000.
    const int32_t info[9] = {1, 1000 * list, 0, 480, 2, 0, 0, 0, 0};
    std::memcpy(buffer, info, size_t(std::min(size, 36)));
    return 0;
  };
  lib.addListFromMemory = [](const void*, int length, int option, int list) {
    // The data itself is not kept, only its length: "MThd" for list 3 with option 1 gives "add 4 1
    // 3".
    Record("add " + std::to_string(length) + " " + std::to_string(option) + " " + std::to_string(list));
    return 0;
  };
  lib.deleteListItem = [](int list) { return Record("delete " + std::to_string(list)), 0; };
  lib.clearList = [] { return Record("clear"), 0; };
}

SoundFixture::SoundFixture()
    : savedDataFolder_(gDataFolder), savedDataPath_(gDataPath), savedZereFolder_(gZereFolder) {
  SetSoundOutput(&out);
  gLanguage = 0;  // the reports are checked in the catalogue's own texts
  // The library starts out unloaded; tests that need MIDI call InstallFakeMidiLibrary themselves.
  gMidiLibrary = MidiLibrary();
  MidiCalls().clear();
  // Mode 3 lets both music and sound effects load.
  gSEandBGM = 3;
  gMidiAvailable = 1;
  gZereFolder = folder.Path();
  gDataFolder = gDataPath = folder.Path() + "Data/";
  gSoundManager = SoundManager();
  gSoundManager.SizeHandleTables();
}

SoundFixture::~SoundFixture() {
  gSoundManager = SoundManager();
  // Must happen in this body: the members, out among them, are destroyed right after it, and the
  // global would then point at a dead object.
  SetSoundOutput(nullptr);
  gMidiLibrary = MidiLibrary();
  gSEandBGM = 3;
  gDataFolder = savedDataFolder_;
  gDataPath = savedDataPath_;
  gZereFolder = savedZereFolder_;
}

void SoundFixture::MakeSoundLists(int bgmEntries, int bgsEntries, int seEntries) {
  gSystemDatabase = Database();
  // Type 0 is only a filler; the sound lists are types 1 to 3, which is why entries are written to
  // kind + 1.
  gSystemDatabase.types.assign(4, test::MakeDatabaseType({2000, 1000, 1001, 1002}, 1));
  const int counts[3] = {bgmEntries, bgsEntries, seEntries};
  for (int k = 0; k < 3; ++k)
    gSystemDatabase.types[size_t(k + 1)] = test::MakeDatabaseType({2000, 1000, 1001, 1002}, counts[k]);
  // Has to follow the filling of the lists, whose sizes it reads: 50 entries put the first spare
  // slot at 40.
  gSceneController.SetSoundListSizes();
  gSoundManager.SizeHandleTables();
}

void SoundFixture::SetEntry(int kind, int id, const std::string& file, int volume, int pitch, int item3) {
  // A failed ASSERT leaves only this helper, not the calling test; the numbers below are then not
  // written.
  ASSERT_TRUE(gSystemDatabase.WriteString(kind + 1, id, 0, file)) << "entry " << kind << "-" << id;
  gSystemDatabase.WriteInt(kind + 1, id, 1, volume);
  gSystemDatabase.WriteInt(kind + 1, id, 2, pitch);
  gSystemDatabase.WriteInt(kind + 1, id, 3, item3);
}

void SoundFixture::WriteSound(const std::string& name, const std::string& bytes) {
  folder.WriteFile("Data/" + name, bytes);
}

void SoundFixture::Frames(int frames) {
  for (int i = 0; i < frames; ++i) gSoundManager.Update();
}

int SoundFixture::Handle(int kind, int id) { return gSoundManager.HandleOf(kind, id); }

}  // namespace sound_test
