// The sound command: its flag word, the id by variable, the file-name form and the four operations.

#include <string>
#include <vector>

#include "authoring/database_writers.h"
#include "data/database.h"
#include "data/event_command.h"
#include "interpreter/zere_interpreter.h"
#include "sound/sound_manager.h"
#include "sound_fixture.h"
#include "state/zere_system.h"
#include "variables/zere_variables.h"

namespace sound_test {
namespace {

// Entries 0 and 3 are filled alike in the three lists, so a test can change the kind in the flag
// word and keep the id. Files registered by name start at entry 4.
class SoundCommandTest : public SoundFixture {
 protected:
  SoundCommandTest() {
    MakeSoundLists(14, 14, 14);
    for (const char* f : {"a.ogg", "b.ogg", "c.ogg", "d.ogg"}) WriteSound(f);
    for (int k = 0; k < 3; ++k) {
      SetEntry(k, 0, "a.ogg");
      SetEntry(k, 3, "d.ogg");
    }
  }
  // The interpreter is given only a pointer to the command, so the command is a local that
  // outlives the call. A new interpreter for each run means that only the global sound state
  // carries over between commands.
  void Run(std::vector<int32_t> args, std::vector<std::string> texts = {}) {
    EventCommand c;
    c.args = std::move(args);
    c.texts = std::move(texts);
    Zere_Interpreter interpreter;
    interpreter.currentCommand = &c;
    interpreter.CommandSound();
  }
};

TEST_F(SoundCommandTest, TheFlagWordPlaysStopsAndPreloadsById) {
  // In the flag word the lowest hex digit is the operation, the next one the kind, and the id
  // starts at bit 8: 0x300 plays BGM 3, and 0x321 preloads sound effect 3. An id of 0xFFFF is
  // 65535, which stops.
  Run({140, 0x300, 10, 0, 0});
  EXPECT_EQ(gSystem.bgmId, 3);
  EXPECT_EQ(gSoundManager.bgmFadeLength, 11) << "the fade of argument 2";
  Run({140, 0xFFFF00, 0, 0, 0});
  EXPECT_EQ(gSystem.bgmId, -1);
  Run({140, 0x321, 0, 0, 0});
  EXPECT_NE(Handle(SOUND_SE, 3), 0);
  EXPECT_TRUE(gSoundManager.seQueue.empty()) << "a preload plays nothing";
}

TEST_F(SoundCommandTest, ASoundEffectsFadeIsItsDelayAndItsEighthIntegerItsTag) {
  Run({140, 0x20, 30, 0, 0, 0, 0, 9});
  ASSERT_EQ(gSoundManager.seQueue.size(), 1u);
  EXPECT_EQ(gSoundManager.seQueue.front().delay, 30);
  EXPECT_EQ(gSoundManager.seQueue.front().tag, 9);
  EXPECT_NE(gSoundManager.seQueue.front().handle, Handle(SOUND_SE, 0)) << "a tagged effect plays a copy";
  // The delay of 30 runs out within 31 frames; the entry is still in the queue afterwards, so its
  // handle can be read from there.
  Frames(31);
  EXPECT_EQ(out.At(gSoundManager.seQueue.front().handle).plays, 1);
  Run({140, 0x20, 0, 0, 0, 0, 0});  // seven integers: no tag
  EXPECT_EQ(gSoundManager.seQueue.back().tag, 0);
}

TEST_F(SoundCommandTest, AnIdOfMinusOneFromItsArgumentStopsButFreesNothing) {
  Run({140, 0x300, 0, 0, 0});
  // The flag 0x1000000 takes the id from argument 3. The operation decides what -1 means: freeing
  // leaves the playing BGM alone, while the play operation below stops it.
  Run({140, 0x1000002, 0, -1, 0});  // free, source 1, id -1
  EXPECT_EQ(gSystem.bgmId, 3);
  Run({140, 0x1000000, 0, -1, 0});
  EXPECT_EQ(gSystem.bgmId, -1);
  Run({140, 0x1000010, 0, 0, 1200});  // BGS 0 at 1.2 s
  EXPECT_EQ(SoundOf(SOUND_BGS, 0).positionMs, 1200);
  Run({140, 0x1000012, 0, -2, 0});  // free of id -2: nothing to free
  EXPECT_NE(Handle(SOUND_BGS, 0), 0);
}

TEST_F(SoundCommandTest, AFileNameIsRegisteredWithVolumeAndPitchOfOneHundredForZero) {
  // The flag 0x2000000 takes the file from the text, and arguments 5 to 7 give volume, pitch and
  // item 3. The first spare entry is 4, and the zeros for volume and pitch are stored as 100.
  Run({140, 0x2000000, 0, 0, 0, 0, 0, 0}, {"b.ogg"});
  EXPECT_EQ(gSystem.bgmId, 4);
  EXPECT_EQ(gSystem.bgmFileName, "b.ogg");
  EXPECT_EQ(gSystemDatabase.ReadInt(1, 4, 1), 100);
  EXPECT_EQ(gSystemDatabase.ReadInt(1, 4, 2), 100);
  Run({140, 0x2000010, 0, 0, 0, 70, 130, 500}, {"c.ogg"});
  EXPECT_EQ(gSystemDatabase.ReadInt(2, 4, 1), 70);
  EXPECT_EQ(gSystemDatabase.ReadInt(2, 4, 2), 130);
  EXPECT_EQ(gSystemDatabase.ReadInt(2, 4, 3), 500);
  EXPECT_EQ(SoundOf(SOUND_BGS, 4).loopStartMs, 500);

  // The file takes the next spare entry, 5, but the current BGS stays 4.
  Run({140, 0x2000014, 0, 0, 0, 0, 0, 0}, {"d.ogg"});  // operation 4: registered, nothing else
  EXPECT_EQ(gSystemDatabase.ReadString(2, 5, 0), "d.ogg");
  EXPECT_EQ(gSystem.bgsId, 4);
}

TEST_F(SoundCommandTest, TheFileNameIsExpandedByTheTextCompiler) {
  WriteSound("s7.ogg");
  // The variables need a database behind them: type 14 gets ten entries before the variable store
  // is made anew. Variable 2000000 is the one that \v[0] reads, so the name becomes s7.ogg.
  gSystemDatabase.types.resize(25, test::MakeDatabaseType({1000}, 0));
  gSystemDatabase.types[14] = test::MakeDatabaseType({1000}, 10);  // ten normal variables
  gVariables = Zere_Variables();
  gVariables.SetValue(2000000, 7);
  Run({140, 0x2000020, 0, 0, 0, 0, 0, 0}, {"s\\v[0].ogg"});
  EXPECT_EQ(gSystemDatabase.ReadString(3, 4, 0), "s7.ogg");
  EXPECT_EQ(gSoundManager.seQueue.size(), 1u);
}

TEST_F(SoundCommandTest, InitializeResetsTheManagerAndPlaysNothing) {
  Run({140, 0x300, 0, 0, 0});
  Run({140, 0x310, 0, 0, 0});
  Run({140, 0x2000000, 0, 0, 0, 0, 0, 0}, {"INITIALIZE"});
  EXPECT_EQ(gSystem.bgmId, -1);
  EXPECT_EQ(gSystem.bgsId, -1);
  EXPECT_EQ(out.LiveCount(), 0);
  EXPECT_EQ(gSystemDatabase.ReadString(1, 4, 0), "") << "no file registered";
}

TEST_F(SoundCommandTest, ReleaseKeepsOnlyWhatIsInUseWhateverTheWordNames) {
  Run({140, 0x300, 0, 0, 0});
  Run({140, 0x001, 0, 0, 0});  // preload BGM 0
  Run({140, 0x321, 0, 0, 0});
  // The word holds operation 3 with the kind of sound effects and the id 0x7F, but neither limits
  // it: the preloaded BGM 0 is released as well, and BGM 3 stays because it is playing.
  Run({140, 0x7F23, 0, 0, 0});
  EXPECT_NE(Handle(SOUND_BGM, 3), 0);
  EXPECT_EQ(Handle(SOUND_BGM, 0), 0);
  EXPECT_EQ(Handle(SOUND_SE, 3), 0);
}

TEST_F(SoundCommandTest, KindsOutsideTheThreeListsDoNothing) {
  // The kind fills a whole hex digit, so values up to 15 can arrive although only 0 to 2 have a
  // list. They must be turned away before anything is indexed by kind, loaded or reported.
  for (int32_t kind : {3, 7, 15}) {
    SCOPED_TRACE(kind);
    const int32_t k = kind << 4;
    // By id (play, preload, free), by variable, by file name, and a file-name form missing its integers.
    Run({140, 0x300 | k, 0, 0, 0});
    Run({140, 0x301 | k, 0, 0, 0});
    Run({140, 0x302 | k, 0, 0, 0});
    Run({140, 0x1000000 | k, 0, 3, 0});
    Run({140, 0x2000000 | k, 0, 0, 0, 0, 0, 0}, {"b.ogg"});
    Run({140, 0x2000000 | k}, {"c.ogg"});
  }
  EXPECT_EQ(gSystem.bgmId, -1);
  EXPECT_EQ(gSystem.bgsId, -1);
  EXPECT_TRUE(gSoundManager.seQueue.empty());
  EXPECT_EQ(out.Made(), 0) << "nothing was loaded";
  EXPECT_TRUE(gSoundFileCache[0].empty() && gSoundFileCache[1].empty());
  EXPECT_TRUE(errors.Reports().empty());
}

}  // namespace
}  // namespace sound_test
