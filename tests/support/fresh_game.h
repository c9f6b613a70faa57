#pragma once
// A fresh game for the duration of a test: the game state back to start-up values, the scene playing, no
// common events, empty databases; everything it touched is reset again when it ends.

namespace test {

class FreshGame {
 public:
  FreshGame();
  ~FreshGame();
  FreshGame(const FreshGame&) = delete;
  FreshGame& operator=(const FreshGame&) = delete;
};

// The game state at start-up values (also run by FreshGame at both ends).
void ResetTestGameState();

}  // namespace test
