#pragma once
// A fresh game whose system database sizes the variable sets, with every runtime error report captured.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "authoring/database_writers.h"
#include "data/common_event.h"
#include "data/database.h"
#include "messages/translate.h"
#include "state/data_version.h"
#include "state/scene_controller.h"
#include "support/fresh_game.h"
#include "support/runtime_error_capture.h"
#include "variables/zere_variables.h"

namespace test {

// Types 14-23 of the system database size the ten variable sets.
inline void SizeVariableSets(const std::vector<int32_t>& entries, int32_t typeCount = 25) {
  gSystemDatabase.types.assign(size_t(typeCount), MakeDatabaseType({1000}, 0));
  for (size_t set = 0; set < entries.size() && 14 + set < size_t(typeCount); ++set) {
    gSystemDatabase.types[14 + set] = MakeDatabaseType({1000}, entries[set]);
  }
}

class VariableTest : public ::testing::Test {
 protected:
  VariableTest() {
    // A game that has loaded its data and is playing, with reports in the catalogue's first language.
    gDataVersion = 10000;
    gLanguage = 0;
    gSceneController.sceneState = SCENE_PLAY;
    gCommonEvents.resize(8);
    SizeVariableSets({500, 0, 0, 4, 0, 0, 0, 0, 0, 100000});
    gVariables = Zere_Variables();
  }

  // The reports made so far, each as "line1 | line2 | line3", and forgets them.
  std::vector<std::string> TakeReports() {
    std::vector<std::string> lines = errors.Lines();
    errors.Clear();
    return lines;
  }

  FreshGame game;
  RuntimeErrorCapture errors;
  EventLocationStub location;
};

}  // namespace test
