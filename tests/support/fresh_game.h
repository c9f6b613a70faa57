#pragma once
// A fresh game for one test: the game-wide state (ResetGameState) and every subsystem's own instance (map,
// player, variables, databases, common events, interpreters' current-event globals) are at their start-up
// values when the test begins, and again after it ends, whatever the test changed.

#include <gtest/gtest.h>

namespace test {

class FreshGame {
 public:
  FreshGame();
  ~FreshGame();
  FreshGame(const FreshGame&) = delete;
  FreshGame& operator=(const FreshGame&) = delete;
};

// Fixture base for tests that touch the game state.
class FreshGameTest : public ::testing::Test {
 private:
  FreshGame game_;
};

// The game state at start-up values (also run by FreshGame at both ends).
void ResetTestGameState();

}  // namespace test
