#pragma once
// One character of the map: the player, a party follower or a map event. Stand-in until the map subsystem
// lands: the fields that the event interpreter and the variable store read and write.

#include <cstdint>
#include <string>

class Zere_Character {
 public:
  virtual ~Zere_Character() = default;
  // A map event chooses its page again (keepCurrentPage: settle the page in force before a change).
  virtual void Refresh(int32_t keepCurrentPage) { (void)keepCurrentPage; }

  void SetGraphic(const std::string& file) { graphic = file; }
  // Faces the player (stand-in: faces down).
  void TurnTowardPlayer() { direction = 2; }

  std::string graphic;
  int32_t id = -2;
  int32_t x = 0, y = 0;  // half-tiles
  int16_t direction = 2;
  uint8_t directionFixed = 0;
  uint8_t eightDirectionSheet = 0;
  int32_t height = 0;
  uint8_t shadow = 255;
  int32_t shiftX = 0, shiftY = 0;  // pixels
  uint8_t forcedRoute = 0;         // a route of the move-route command runs
  uint8_t turnedTowardPlayer = 0;  // set by the start of an event, cleared by its end
  int16_t savedDirection = 0;      // the direction before that turn
};
