// Loading sounds by list entry and by file name, the loop tags, and the reports of files that do not load.

#include <string>

#include "authoring/sound_writers.h"
#include "sound/sound_entries.h"
#include "sound/sound_manager.h"
#include "sound_fixture.h"
#include "state/scene_controller.h"
#include "state/startup_globals.h"
#include "state/zere_ini_settings.h"

namespace sound_test {
namespace {

// Adds nothing to the fixture: tests make lists of the size they need. With 10 spare slots at the
// end, 11 entries leave id 0 as the only usable one.
class SoundLoadingTest : public SoundFixture {};

TEST_F(SoundLoadingTest, OnlyTheListsOwnEntriesLoadTheSpareSlotsAreLeftAlone) {
  MakeSoundLists(50, 50, 50);
  ASSERT_EQ(gSceneController.soundListSpareStart[0], 40);
  // Ids 39 and 40 lie on either side of the limit. All four get a name and a file, so a spare slot
  // that stays unloaded cannot be blamed on a missing file.
  for (int id : {0, 39, 40, 49}) {
    SetEntry(SOUND_BGM, id, "b" + std::to_string(id) + ".ogg");
    WriteSound("b" + std::to_string(id) + ".ogg");
  }
  for (int id : {0, 39}) {
    EXPECT_TRUE(gSoundManager.LoadSound(SOUND_BGM, id));
    EXPECT_NE(Handle(SOUND_BGM, id), 0) << "id " << id << " is an entry of the list";
  }
  for (int id : {40, 49, -1}) {
    // A true result therefore does not mean that there is a handle; the handle has to be checked
    // separately.
    EXPECT_TRUE(gSoundManager.LoadSound(SOUND_BGM, id)) << "nothing to do counts as success";
    EXPECT_EQ(Handle(SOUND_BGM, id), 0) << "id " << id << " is not loaded from the list";
  }
  // Made counts every handle ever given out, so an unchanged count proves that no second load took
  // place, not even one that was deleted again.
  const int made = out.Made();
  EXPECT_TRUE(gSoundManager.LoadSound(SOUND_BGM, 0));
  EXPECT_EQ(out.Made(), made) << "a loaded id is not loaded twice";
  EXPECT_TRUE(errors.Reports().empty());
}

TEST_F(SoundLoadingTest, TheSoundModeDecidesWhichKindsLoad) {
  MakeSoundLists(12, 12, 12);
  for (int k = 0; k < 3; ++k) SetEntry(k, 0, "s.ogg");
  WriteSound("s.ogg");
  const struct {
    int mode;
    bool music, effects;
  } cases[] = {{0, false, false}, {1, false, true}, {2, true, false}, {3, true, true}};
  for (const auto& c : cases) {
    // A new manager for each mode, since a handle loaded under an earlier mode would hide that the
    // current one loads nothing.
    gSoundManager = SoundManager();
    gSEandBGM = c.mode;
    for (int k = 0; k < 3; ++k) {
      // A kind that is switched off still reports success; only the handle tells the difference.
      EXPECT_TRUE(gSoundManager.LoadSound(k, 0)) << "mode " << c.mode << " kind " << k;
      const bool loads = k == SOUND_SE ? c.effects : c.music;
      EXPECT_EQ(Handle(k, 0) != 0, loads) << "mode " << c.mode << " kind " << k;
    }
  }
}

TEST_F(SoundLoadingTest, MusicStaysCompressedWithItsLoopInfoSoundEffectsAreDecodedWithout) {
  MakeSoundLists(11, 11, 11);
  for (int k = 0; k < 3; ++k) SetEntry(k, 0, "s.ogg");
  WriteSound("s.ogg");
  const struct {
    int kind, dataType;
    bool ignoreLoop;
  } cases[] = {{SOUND_BGM, 2, false}, {SOUND_BGS, 2, false}, {SOUND_SE, 0, true}};
  for (const auto& c : cases) {
    ASSERT_TRUE(gSoundManager.LoadSound(c.kind, 0));
    EXPECT_EQ(SoundOf(c.kind, 0).dataType, c.dataType) << "kind " << c.kind;
    EXPECT_EQ(SoundOf(c.kind, 0).ignoreLoopInfo, c.ignoreLoop) << "kind " << c.kind;
    EXPECT_EQ(gSoundManager.baseFrequency[Handle(c.kind, 0)], 44100) << "kind " << c.kind;
  }
  EXPECT_EQ(gSoundManager.loadedSeCount, 1) << "only sound effects are counted";
}

TEST_F(SoundLoadingTest, FilesThatDoNotLoadAreReportedWithTheirEntry) {
  MakeSoundLists(12, 12, 12);
  WriteSound("a.mid");
  WriteSound("bad.ogg", "BAD data");
  const std::string data = folder.Path() + "Data/";
  const struct {
    const char* name;
    int kind, id;
    // The undecodable sound is the silent case: loading fails like the others, but without a
    // report.
    std::string file, report;  // empty: no report
  } cases[] = {
      {"empty name", SOUND_SE, 1, "",
       "音声ファイル読み込みエラー | ｼｽﾃﾑDBﾀｲﾌﾟ3-1 "
       "のファイル名を読み込もうとしましたが空欄です。ファイル名を設定してください。 | @event"},
      {"missing file", SOUND_BGS, 1, "none.ogg",
       "音声ファイル読み込みエラー | ｼｽﾃﾑDBﾀｲﾌﾟ2-1:" + data + "none.ogg が見つかりません | @event"},
      {"MIDI as a BGS", SOUND_BGS, 0, "a.mid",
       "音声ファイル読み込みエラー  BGSにMIDIが設定されています | a.mid | @event"},
      {"MIDI as an SE", SOUND_SE, 0, "a.mid",
       "音声ファイル読み込みエラー　SEにMIDIが設定されています | a.mid | @event"},
      {"undecodable sound", SOUND_BGM, 0, "bad.ogg", ""},
  };
  for (const auto& c : cases) {
    // Cleared per case, so the single line expected below belongs to this file.
    errors.Clear();
    SetEntry(c.kind, c.id, c.file);
    EXPECT_FALSE(gSoundManager.LoadSound(c.kind, c.id)) << c.name;
    EXPECT_EQ(Handle(c.kind, c.id), 0) << c.name;
    if (c.report.empty()) {
      EXPECT_TRUE(errors.Lines().empty()) << c.name;
    } else {
      // Stops the test when there is no line, as the index below would then read past the end.
      ASSERT_EQ(errors.Lines().size(), 1u) << c.name;
      EXPECT_EQ(errors.Lines()[0], c.report) << c.name;
      EXPECT_TRUE(errors.Reports()[0].flushSaves) << c.name;
    }
  }
}

TEST_F(SoundLoadingTest, LoopTagsAreReadFromTheFirstThousandBytes) {
  // With the 20 letters added in the case below, the tag begins at index 1000, the first position
  // outside the window. The 999-byte cases put it on the last position inside.
  const std::string pad(980, 'x');
  const struct {
    const char* name;
    std::string image;
    int64_t start, end;  // -1: none recorded
  } cases[] = {
      {"start and length", "OggS..LOOPSTART=1000\x01LOOPLENGTH=500\x02", 1000, 1500},
      {"a later tag replaces an earlier one", "LOOPSTART=7 LOOPSTART=70 LOOPLENGTH=3", 70, 73},
      {"length alone ends the loop at the length", "LOOPLENGTH=250", -1, 250},
      {"zero values set nothing", "LOOPSTART=0 LOOPLENGTH=0", -1, -1},
      {"digits end at the first other byte", "LOOPSTART=12a4", 12, -1},
      {"a tag that begins at byte 999 is read", std::string(999, 'x') + "LOOPSTART=42", 42, -1},
      {"a tag beyond byte 1000 is not seen", pad + "abcdefghijklmnopqrstLOOPSTART=42", -1, -1},
      {"no digits", "LOOPSTART=LOOPLENGTH=9", -1, 9},
      {"a file that ends inside a tag", "LOOPSTART=5 LOOPLENG", 5, -1},
      {"a file that ends after the sign", "LOOPLENGTH=", -1, -1},
      {"a tag at byte 999 keeps its digits past the window", std::string(999, 'x') + "LOOPSTART=123456",
       123456, -1},
      {"long digit runs saturate", "LOOPSTART=99999999999999999999999999 LOOPLENGTH=9999999999999999999999",
       int64_t(1) << 40, int64_t(1) << 41},
  };
  for (const auto& c : cases) {
    // A new manager per case, because tags are stored by handle and case after case uses 7. No
    // sound needs to be loaded under that handle.
    SoundManager m;
    m.ReadLoopTags(7, std::vector<uint8_t>(c.image.begin(), c.image.end()));
    // Asks count first, since operator[] would insert a 0 for a missing key, and -1 has to mean
    // that nothing was recorded.
    EXPECT_EQ(m.loopStartSample.count(7) ? m.loopStartSample[7] : -1, c.start) << c.name;
    EXPECT_EQ(m.loopEndSample.count(7) ? m.loopEndSample[7] : -1, c.end) << c.name;
  }
}

// ".mid" at the end, or followed by one more character; names shorter than the test are read safely.
TEST(MidiNameTest, TheEndOfANameOfAnyLengthIsTested) {
  // The name may be all lower or all upper case at the end, but "a.Mid" with mixed case fails. The
  // last name is built with an explicit length of 6, because its zero byte would otherwise end the
  // string and the extra character would be lost.
  const struct {
    std::string name;
    bool midi;
  } cases[] = {
      {"", false},      {"d", false},     {"mid", false},    {".mi", false},
      {".mid", true},   {".MID", true},   {".mid ", true},   {"a.mid", true},
      {"a.Mid", false}, {"x.midi", true}, {"a.mid\n", true}, {std::string("a.mid\0", 6), true},
  };
  for (const auto& c : cases) EXPECT_EQ(EndsInMidiName(c.name), c.midi) << '"' << c.name << '"';
}

TEST_F(SoundLoadingTest, LoopTagsOfGeneratedOggFiles) {
  const test::PcmClip clip = test::MakeSine(1, 22050, 22050, 440.0);
  SoundManager m;
  // Encoded files keep their comments as plain text near the start, which is why a search of the
  // raw bytes finds them. The expected end is 4410 + 11025 = 15435.
  m.ReadLoopTags(1, test::EncodeOggVorbis(clip, {"LOOPSTART=4410", "LOOPLENGTH=11025"}));
  EXPECT_EQ(m.loopStartSample[1], 4410);
  EXPECT_EQ(m.loopEndSample[1], 15435);
  // A comment pushed beyond the first 1,000 bytes by a long one before it is not seen.
  m.ReadLoopTags(2, test::EncodeOggVorbis(clip, {"TITLE=" + std::string(1200, 't'), "LOOPSTART=4410"}));
  EXPECT_EQ(m.loopStartSample.count(2), 0u);
  // The first 60 bytes of a file: the tags are cut off.
  std::vector<uint8_t> image = test::EncodeOggVorbis(clip, {"LOOPSTART=4410"});
  // Cuts the file inside its headers, before the comment text, so the reader also has to cope with
  // an image much shorter than its window.
  image.resize(60);
  m.ReadLoopTags(3, image);
  EXPECT_EQ(m.loopStartSample.count(3), 0u);
}

TEST_F(SoundLoadingTest, LoopTagsOfAFileAreUsedWhenTheBgmPlays) {
  MakeSoundLists(13, 13, 13);
  WriteSound("loop.ogg", "OggS comment LOOPSTART=1000 LOOPLENGTH=500 data");
  // This entry has a loop start of 0, which leaves the file's tags in charge: start 1000 and end
  // 1000 + 500.
  SetEntry(SOUND_BGM, 0, "loop.ogg");
  SetEntry(SOUND_BGM, 1, "loop.ogg", 0, 0, 2500);  // the entry's loop start in ms wins
  SetEntry(SOUND_BGS, 0, "loop.ogg");
  gSoundManager.Play(SOUND_BGM, 0, 0, 0, 0);
  EXPECT_EQ(SoundOf(SOUND_BGM, 0).loopStartSamples, 1000);
  EXPECT_EQ(SoundOf(SOUND_BGM, 0).loopEndSamples, 1500);
  gSoundManager.Play(SOUND_BGM, 1, 0, 0, 0);
  EXPECT_EQ(SoundOf(SOUND_BGM, 1).loopStartMs, 2500);
  EXPECT_EQ(SoundOf(SOUND_BGM, 1).loopStartSamples, -1);
  gSoundManager.Play(SOUND_BGS, 0, 0, 0, 0);
  EXPECT_EQ(SoundOf(SOUND_BGS, 0).loopStartSamples, 1000);
  // The same file gives an end of 1500 for a BGM; for a BGS only the start is passed on.
  EXPECT_EQ(SoundOf(SOUND_BGS, 0).loopEndSamples, -1) << "a BGS loops to the end of its data";
}

TEST_F(SoundLoadingTest, SoundEffectsAreCountedAndEvictedOnlyByAKeptMeasure) {
  // 50 entries leave 40 usable ones, ids 0 to 39, enough to load 35 and still have a fresh id for
  // the eviction below.
  MakeSoundLists(11, 11, 50);
  WriteSound("se.ogg");
  for (int id = 0; id < 40; ++id) SetEntry(SOUND_SE, id, "se.ogg");
  for (int id = 0; id < 35; ++id) ASSERT_TRUE(gSoundManager.LoadSound(SOUND_SE, id));
  EXPECT_EQ(gSoundManager.loadedSeCount, 35);
  EXPECT_EQ(gSoundManager.handleById[SOUND_SE].size(), 35u) << "an empty measure evicts nothing";

  // One value for each of the 50 ids. Only values above 100000 qualify, so ids 7 and 3 can go
  // while id 9, exactly at the limit, stays.
  gSoundManager.seEvictionValue.assign(50, 0);
  gSoundManager.seEvictionValue[3] = 200000;
  gSoundManager.seEvictionValue[7] = 300000;
  gSoundManager.seEvictionValue[9] = 100000;  // not above the threshold
  // Saved before the next load, which evicts id 7 and leaves it without a handle.
  const int seven = Handle(SOUND_SE, 7);
  ASSERT_TRUE(gSoundManager.LoadSound(SOUND_SE, 35));
  EXPECT_EQ(Handle(SOUND_SE, 7), 0) << "the largest measure goes first";
  EXPECT_TRUE(out.At(seven).deleted);
  EXPECT_EQ(Handle(SOUND_SE, 3), 0);
  EXPECT_NE(Handle(SOUND_SE, 9), 0);
  // 35 loaded plus the new one, minus ids 7 and 3, makes 34.
  EXPECT_EQ(gSoundManager.loadedSeCount, 34) << "it stops when no id qualifies";
}

TEST_F(SoundLoadingTest, FilesByNameGoIntoTheCachesAndMidiIntoTheLibrary) {
  MakeSoundLists(12, 12, 12);
  InstallFakeMidiLibrary();
  WriteSound("m.ogg", "music LOOPSTART=44");
  WriteSound("song.mid", "MThd");
  WriteSound("pic.png", "not a picture really");
  const std::string data = folder.Path() + "Data/";

  gSoundManager.LoadSoundFile(SOUND_BGM, 2, "m.ogg");
  // The cache key is the full path, not the name passed in.
  ASSERT_EQ(gSoundFileCache[0].count(data + "m.ogg"), 1u);
  const int music = gSoundFileCache[0][data + "m.ogg"];
  EXPECT_EQ(gSoundManager.loopStartSample[music], 44);
  EXPECT_EQ(gSoundManager.MidiStateOf(2), 0);
  // The slot number differs from the first load but the path is the same, so the cached handle is
  // used again.
  gSoundManager.LoadSoundFile(SOUND_BGS, 3, "m.ogg");
  EXPECT_EQ(gSoundFileCache[0][data + "m.ogg"], music) << "BGM and BGS share a cache";
  gSoundManager.LoadSoundFile(SOUND_SE, 3, "m.ogg");
  EXPECT_NE(gSoundFileCache[1][data + "m.ogg"], music) << "sound effects have their own";
  // The count covers effects loaded by list entry; those loaded by file name stay out of it.
  EXPECT_EQ(gSoundManager.loadedSeCount, 0);
  // MIDI list items are numbered from 1, so slot 2 is item 3. Only the BGM load touches the
  // library; the BGS and the sound effect leave no call behind.
  EXPECT_EQ(MidiCalls(), std::vector<std::string>{"delete 3"}) << "a sampled BGM clears the slot's MIDI item";

  MidiCalls().clear();
  gSoundManager.LoadSoundFile(SOUND_BGM, 2, "song.mid");
  gSoundManager.LoadSoundFile(SOUND_BGM, 2, "song.mid");
  // Each text holds the 4 bytes of "MThd", option 1 and item 3, again slot 2 plus 1.
  EXPECT_EQ(MidiCalls(), (std::vector<std::string>{"add 4 1 3", "add 4 1 3"}))
      << "MIDI is handed over each time";
  EXPECT_EQ(gSoundManager.MidiStateOf(2), 1);
  EXPECT_EQ(gSoundFileCache[0].count(data + "song.mid"), 0u);

  gSoundManager.LoadSoundFile(SOUND_SE, 0, "pic.png");
  // Both problems are reported in the order of the calls, but only the missing file ends without a
  // cache entry; the image name is merely a warning.
  gSoundManager.LoadSoundFile(SOUND_SE, 0, "gone.ogg");
  EXPECT_EQ(errors.Lines(), (std::vector<std::string>{
                                "音声ファイル読み込みエラー　強制終了の可能性があります | ｻｳﾝﾄﾞ:ﾌｧｲﾙ「" +
                                    data + "pic.png」は画像ファイルの可能性があります | @event",
                                "音声ファイル読み込みエラー | ｻｳﾝﾄﾞ:ﾌｧｲﾙ「" + data +
                                    "gone.ogg」が見つかりません\n | @event"}));
  EXPECT_EQ(gSoundFileCache[1].count(data + "pic.png"), 1u) << "a warned image name still loads";
}

TEST_F(SoundLoadingTest, TheFirstPlayScansTheBgmListForMidiFiles) {
  // 14 entries give the BGM list four usable ids, one for each case below: found, missing, not
  // MIDI, and the longer ending.
  MakeSoundLists(14, 12, 12);
  InstallFakeMidiLibrary();
  WriteSound("a.mid", "MThd....");
  SetEntry(SOUND_BGM, 0, "a.mid");
  SetEntry(SOUND_BGM, 1, "missing.MID");
  SetEntry(SOUND_BGM, 2, "b.ogg");
  SetEntry(SOUND_BGM, 3, "c.midi");  // ".mid" one character before the end counts too
  WriteSound("c.midi", "MThd");
  // SE 5 is a spare slot in a list of 12, so the request has nothing to load, yet it still sets
  // off the scan.
  gSoundManager.Play(SOUND_SE, 5, 0, 0, 0);
  EXPECT_EQ(gSoundManager.listsScanned, 1);
  EXPECT_EQ(gSoundManager.MidiStateOf(0), 1);
  // The state is 1 for a MIDI file that was found, -1 for one that is missing and 0 for an entry
  // that is not MIDI.
  EXPECT_EQ(gSoundManager.MidiStateOf(1), -1);
  EXPECT_EQ(gSoundManager.MidiStateOf(2), 0);
  EXPECT_EQ(gSoundManager.MidiStateOf(3), 1);
  // The item is the id plus 1, so ids 0 and 3 become items 1 and 4. The missing file leaves item 2
  // unused instead of moving the later ones up.
  EXPECT_EQ(MidiCalls(), (std::vector<std::string>{"add 8 1 1", "add 4 1 4"}));
  ASSERT_EQ(errors.Lines().size(), 1u);
  EXPECT_EQ(errors.Lines()[0],
            "MIDI読み込みエラー | [初期化]MIDIファイル Type1-1:missing.MID が見つかりません\n | @event");
  // Unlike a spare slot, which counts as success, a MIDI entry makes the load fail.
  EXPECT_FALSE(gSoundManager.LoadSound(SOUND_BGM, 0)) << "a MIDI entry is no sound handle";

  // Without MIDI the state is still recorded, and nothing is handed over.
  gSoundManager = SoundManager();
  gSoundManager.SizeHandleTables();
  MidiCalls().clear();
  gMidiAvailable = 0;
  // Called directly, so no sound request is needed to start the scan.
  gSoundManager.ScanSoundLists();
  EXPECT_EQ(gSoundManager.MidiStateOf(0), 1);
  EXPECT_TRUE(MidiCalls().empty());
}

}  // namespace
}  // namespace sound_test
