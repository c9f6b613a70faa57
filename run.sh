#!/usr/bin/env bash
# Bootstraps, builds and plays a game: ./run.sh [GAME_FOLDER]
# Without a folder it plays the sample game, written into build/sample-game.
set -euo pipefail
cd "$(dirname "$0")"
scripts/bootstrap
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target zere zere-sample-game
args=("$@")
if [ ${#args[@]} -eq 0 ]; then
  build/tools/zere-sample-game build/sample-game
  args=("$PWD/build/sample-game")
fi
# Without a display, run headless.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
  export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
fi
exec build/src/app/zere "${args[@]}"
