// The per-frame update of a character: the jump's drawn path, the slide toward its cell, the walking
// animation, the colour, flash and vibration effects, the route wait and the moving history.

#include <algorithm>
#include <cstdint>

#include "data/basic_data.h"
#include "map/character_settings.h"
#include "map/map_frame_context.h"
#include "map/zere_character.h"
#include "state/saturate.h"
#include "state/startup_globals.h"

MapFrameContext gMapFrame;

namespace {

// Quarter pixels of the cell plus the pixel shift.
int32_t CellTarget(int32_t cell, int32_t shift) {
  return int32_t((int64_t{cell} * gTileSize + 2 * int64_t{shift}) * 2);
}

int32_t Toward(int32_t from, int32_t to, int32_t amount) {
  return from < to ? int32_t(std::min<int64_t>(to, int64_t{from} + amount))
                   : int32_t(std::max<int64_t>(to, int64_t{from} - amount));
}

}  // namespace

void Zere_Character::Update() {
  const int32_t f = gFrameStep;
  PatchAnimationThresholdsOnce();
  if (jumpRemaining >= 1) {
    UpdateJump();
  } else if (!IsMoving() && !pixelMoved) {
    if (walkingInPlace == 1 && walkingAnimation) {
      animationCounter += f;
    } else if (steppingAnimation) {
      animationCounter += 0.75 * f;
    } else if (pattern != idlePattern) {
      animationCounter += f;
    }
    framesSinceStep += f;
  } else {
    UpdateSlide();
  }
  if (colourTone[2] > 0) --colourTone[2];
  if (opacityChange[2] > 0) --opacityChange[2];
  if (flash[1] > 0) {
    // In 64 bits: the period is as the command or the save gave it, and a blink lasts twice that.
    const int64_t cycle = flash[3] == 0 ? 2 * int64_t{flash[1]} : flash[1];
    flash[2] = int32_t((int64_t{flash[2]} + 1) % cycle);
  }
  UpdateVibration();
  UpdateAnimation();
  if (wait >= 1) {
    wait -= f;
  } else if (!isPlayer && forcedRoute) {
    RunForcedMoveRoute();
  }
  movingTwoBefore = movingBefore;
  movingBefore = moving;
  drawnDeltaHistory[2] = drawnDeltaHistory[0];
  drawnDeltaHistory[3] = drawnDeltaHistory[1];
  drawnDeltaHistory[0] = drawnDeltaX;
  drawnDeltaHistory[1] = drawnDeltaY;
  pixelMoved = 0;  // a pixel shift holds for the frame it happened in
}

void Zere_Character::UpdateJump() {
  jumpRemaining = std::max(0, jumpRemaining - gFrameStep);
  const int64_t r = jumpRemaining;
  drawnX = int32_t((int64_t{drawnX} * r + CellTarget(x, shiftX)) / (r + 1));
  drawnY = int32_t((int64_t{drawnY} * r + CellTarget(y, shiftY)) / (r + 1));
}

void Zere_Character::UpdateSlide() {
  const int32_t f = gFrameStep;
  const int64_t v64 = int64_t{SpeedSetting(IsPartyMember(), speed)} * f;
  const int32_t v = int32_t(std::clamp<int64_t>(v64, 0, INT32_MAX));
  const int32_t tx = CellTarget(x, shiftX), ty = CellTarget(y, shiftY);
  const int32_t shareX = int32_t(std::max<int64_t>(1, v64 * gMapFrame.slidePercentX / 100));
  const int32_t shareY = int32_t(std::max<int64_t>(1, v64 * gMapFrame.slidePercentY / 100));
  if (drawnY < ty) drawnY = Toward(drawnY, ty, drawnX == tx ? v : shareY);
  if (drawnX > tx) drawnX = Toward(drawnX, tx, drawnY == ty ? v : shareX);
  bool skipUp = false;
  if (drawnX < tx) {
    skipUp = drawnY == ty;
    drawnX = Toward(drawnX, tx, skipUp ? v : shareX);
  }
  if (!skipUp && drawnY > ty) drawnY = Toward(drawnY, ty, drawnX == tx ? v : shareY);
  if (int64_t{x} * gTileSize * 2 < int64_t{drawnX} - 4 * int64_t{shiftX} &&
      int64_t{y} * gTileSize * 2 == int64_t{drawnY} - 4 * int64_t{shiftY}) {
    slideRequest = 0;
  }
  if (drawnX == tx && drawnY == ty) framesSinceStep += f;
  if (walkingAnimation) {
    animationCounter += f;
  } else if (steppingAnimation) {
    animationCounter += 0.75 * f;
  }
}

void Zere_Character::UpdateVibration() {
  int32_t& count = vibration[2];
  if (count < 1) {
    vibration[5] = vibration[6] = 0;
    return;
  }
  const int64_t h = std::max(1, vibration[3]);  // a half period below 1 would divide by zero
  const int64_t k = vibration[4];
  const int32_t sign = (count & 1) ? 1 : -1;
  // In 64 bits: amplitudes and counters from a command or a save may lie at the ends of the int range.
  auto offset = [&](int64_t a) { return SaturateToInt32(sign * (k < h ? a * k / h : a - (k - h) * a / h)); };
  vibration[5] = offset(vibration[0]);
  vibration[6] = offset(vibration[1]);
  vibration[4] = int32_t(std::max<int64_t>(k - 1, INT32_MIN));
  if (vibration[4] < 1) {
    if (count >= 100000) {
      count += (count & 1) ? -1 : 1;  // endless: the count only alternates
    } else {
      --count;
    }
    vibration[4] = int32_t(std::min<int64_t>(2 * h, INT32_MAX));
  }
}

void Zere_Character::UpdateAnimation() {
  if (animationCounter <= AnimationThreshold(animationSpeed)) return;
  const int32_t patterns = CharacterByte(BYTE_ANIMATION_PATTERNS);
  if (!steppingAnimation && framesSinceStep > gFrameStep && walkingInPlace == 0) {
    pattern = idlePattern;
    animationPhase = 0;
  } else if (CharacterByte(BYTE_ANIMATION_ORDER) == 0) {
    // Swinging: base 1 gives 1 2 1 0 for three patterns; base 2 gives 2 3 4 3 2 1 0 1 for five.
    if (patterns == 3) {
      animationPhase = int16_t((animationPhase + 1) % 4);
      pattern =
          int16_t(animationPhase <= 1 ? basePattern + animationPhase : basePattern - animationPhase + 2);
    } else if (patterns == 5) {
      animationPhase = int16_t((animationPhase + 1) % 8);
      const int32_t p = animationPhase;
      pattern = int16_t(p <= 4 ? basePattern - std::abs(2 - p) + 2 : std::abs(6 - p) - 2 + basePattern);
    }
  } else if (patterns > 0) {
    animationPhase = int16_t((animationPhase + 1) % patterns);
    pattern = int16_t((basePattern + animationPhase) % patterns);
  }
  animationCounter = 0.0;
}
