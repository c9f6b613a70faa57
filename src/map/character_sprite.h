#pragma once
// The drawing companion of one character on the map screen. Stand-in until the map subsystem lands: it
// keeps no image and draws nothing.

class CharacterSprite {
 public:
  // Advances the animation from the owner's state and draws it; a sprite without an owner draws nothing.
  void UpdateAndDraw();
  // Loads the owner's chip image and its layered chips again.
  void LoadGraphic();
};
