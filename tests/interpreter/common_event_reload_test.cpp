// Reading the common events again: the ".common" files loaded by name and the name map are forgotten, so a
// call reaches the events of the file read, never an index that now names another event.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "authoring/data_writers.h"
#include "authoring/database_writers.h"
#include "authoring/game_writer.h"
#include "authoring/temp_game_folder.h"
#include "data/common_event.h"
#include "files/file_layer.h"
#include "files/file_layer_state.h"
#include "interpreter/common_event_reload.h"
#include "interpreter/interpreter_harness.h"
#include "state/startup_globals.h"
#include "support/fake_hooks.h"

namespace {

using test::Command;
using test::Program;

constexpr int32_t kV = 2000000;

EventCommand Add(int32_t target, int32_t value) { return Command({121, target, value, 0, 1 << 8}); }
EventCommand CallByName(const std::string& name) { return Command({300, 0, 0}, 0, {name}); }

class CommonEventReloadTest : public test::InterpreterTest {
 protected:
  CommonEventReloadTest()
      : folders_(game_), dataPath_(gDataPath), fileLayerFolder_(GetFileLayerState().gameFolder) {
    test::WriteSmallGame(game_);  // common events "ce0" .. "ce3"
    gDataPath = game_.Path() + "Data/";
    SetFileLayerGameFolder(game_.Path());
  }
  ~CommonEventReloadTest() override {
    gDataPath = dataPath_;
    SetFileLayerGameFolder(fileLayerFolder_);
  }
  // A ".common" file of one event that adds 1 to variable `v`, in the game folder; its name.
  std::string WriteCommonFile(const std::string& file, const std::string& name, int32_t v) {
    CommonEvent event;
    event.name = name;
    event.commands = Program({Add(kV + v, 1)});
    game_.WriteFile(file, test::WriteCommonFile({event}, true));
    return file;
  }
  int32_t V(int32_t i) { return gVariables.GetValue(kV + i); }

  test::TempGameFolder game_;
  test::DatabaseFolderScope folders_;
  std::string dataPath_;
  std::string fileLayerFolder_;
};

TEST_F(CommonEventReloadTest, AFileLoadedBeforeTheReloadIsLoadedAgainAndNamesComeFromTheFileRead) {
  ASSERT_EQ(ReloadCommonEvents(), 1);
  ASSERT_EQ(gCommonEvents.size(), 4u);
  const std::string a = WriteCommonFile("a.common", "from a", 1);
  const std::string b = WriteCommonFile("b.common", "from b", 2);
  RunMain(Program({CallByName(a)}), 1, -1);
  ASSERT_EQ(V(1), 1) << "a.common is appended as common event 4";
  gCommonEventNameMap["stale"] = 2;

  EXPECT_EQ(ReloadCommonEvents(), 1);
  EXPECT_EQ(gCommonEvents.size(), 4u) << "the appended event is gone";
  const std::map<std::string, int> names{{"ce0", 0}, {"ce1", 1}, {"ce2", 2}, {"ce3", 3}};
  EXPECT_EQ(gCommonEventNameMap, names) << "the names of the file read, no others";

  // b.common now takes index 4; a.common must be read again rather than reach b's event at its old index.
  RunMain(Program({CallByName(b), CallByName(a), CallByName("from a")}), 1, -1);
  EXPECT_EQ(V(2), 1) << "b's event runs once";
  EXPECT_EQ(V(1), 3) << "a's event runs from its file and by its name";
  EXPECT_EQ(gCommonEvents.size(), 6u);
}

TEST_F(CommonEventReloadTest, AnEmptyListGetsOneBlankEntryBeforeTheFileIsRead) {
  test::MessageBoxRecorder boxes;
  gCommonEvents.clear();
  gDataPath = game_.Path() + "Missing/";
  EXPECT_EQ(ReloadCommonEvents(), 0) << "the file cannot be read";
  EXPECT_EQ(gCommonEvents.size(), 1u) << "one blank entry";
  EXPECT_TRUE(gCommonEventNameMap.empty());
  EXPECT_EQ(boxes.Boxes().size(), 1u) << "the loader's report";
}

}  // namespace
