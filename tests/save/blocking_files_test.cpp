// A FIFO at a name the runtime reads (a picture, a map, "Zere.ini", the data archive, a ".common" file, a
// save) reads as a missing file at once: nothing waits for a writer that never comes. The same readers load
// real files at those names.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "authoring/data_writers.h"
#include "authoring/key_file_writer.h"
#include "authoring/png_writer.h"
#include "data/common_event.h"
#include "data/map_data.h"
#include "files/data_location.h"
#include "files/probe_archive.h"
#include "interpreter/main_interpreter.h"
#include "interpreter/zere_interpreter.h"
#include "picture/picture_image_load.h"
#include "runtime/zere_ini.h"
#include "save/save_manager.h"
#include "save_game_fixture.h"
#include "support/returns_promptly.h"

namespace {

// A name the runtime reads: the file below the game folder, real contents for it, and the read, true when
// it took the file's contents.
struct ReadCase {
  const char* what;
  const char* file;
  std::function<std::vector<uint8_t>()> contents;
  std::function<bool()> reads;
};

class BlockingFilesTest : public test::SaveGameTest {
 protected:
  void Run(std::vector<EventCommand> commands) {
    EventCommand end;
    end.args = {-1};
    program_ = std::move(commands);
    program_.push_back(end);
    gMainInterpreter->Start(&program_, 0, -1);
    gMainInterpreter->Update();
  }

  std::vector<ReadCase> Cases() {
    return {
        {"a picture", "Data/Picture/blocked.png",
         [] { return test::EncodePng(std::vector<uint8_t>(4 * 2 * 2, 90), 2, 2, test::PngLayout::kRgba); },
         [] {
           Zere_Picture picture;
           return LoadPictureImage(picture, 1, 1, "Picture/blocked.png");
         }},
        {"a map", "Data/blocked.mps", [] { return test::WriteMapFile(MapData(), test::PlainUtf8File()); },
         [] { return MapData().LoadFile("blocked.mps"); }},
        {"Zere.ini", "Zere.ini",
         [] {
           const std::string text = "[DEFAULT]\r\nFrameSkip=1\r\n";
           return std::vector<uint8_t>(text.begin(), text.end());
         },
         [] {
           int32_t start = 0, softMode = 0, windowMode = 0, sound = 0, frameSkip = 0;
           ReadZereIni(start, softMode, windowMode, sound, frameSkip);
           return frameSkip == 1;
         }},
        {"the data archive", "Data.tarv", [] { return test::MakeArchiveHeaderFile(8, 0); },
         [&] {
           DataLocation location;
           const bool located = LocateGameData({game_.Path(), "Data/"}, ".tarv", location);
           // Without the archive the data folder beside it holds the game.
           EXPECT_TRUE(located && (location.kind == PROBE_FOLDER || IsArchiveKind(location.kind)))
               << "the game's data is found";
           return located && IsArchiveKind(location.kind);
         }},
        {"a \".common\" file", "blocked.common",
         [] {
           CommonEvent event;
           event.name = "from the file";
           EventCommand end;
           end.args = {-1};
           event.commands = {end};
           return test::WriteCommonFile({event}, true);
         },
         [&] {
           EventCommand call;
           call.args = {300, 0, 0};
           call.texts = {"blocked.common"};
           Run({call});
           return gCommonEventNameMap.erase("from the file") == 1;
         }},
        {"a save", "save/savedata01.sav", [&] { return save_; },
         [] {
           ReplaceSaveManager(SaveManager());  // nothing of the slot held in memory
           return gSaveManager.LoadFile(1, true, false, "Save/SaveData");
         }},
    };
  }

  std::vector<EventCommand> program_;
  std::vector<uint8_t> save_;
  test::RuntimeErrorCapture reports_;  // a refused file may report; the report must not wait for a key
};

TEST_F(BlockingFilesTest, AFifoReadsAsAMissingFileAtOnceARealFileLoads) {
  ASSERT_TRUE(gSaveManager.SaveToFile(1, "Save/SaveData"));
  save_ = FileBytes(SlotFile(1));
  for (const ReadCase& c : Cases()) {
    SCOPED_TRACE(c.what);
    const std::string path = game_.PathOf(c.file);
    std::filesystem::remove(path);
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << path;
    bool read = true;
    EXPECT_TRUE(test::ReturnsPromptly(path, [&] { read = c.reads(); })) << "the read waited on the FIFO";
    EXPECT_FALSE(read) << "a FIFO is read as a missing file";
    std::filesystem::remove(path);
    game_.WriteFile(c.file, c.contents());
    EXPECT_TRUE(c.reads()) << "the real file loads";
    std::filesystem::remove(path);
  }
}

}  // namespace
