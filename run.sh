#!/usr/bin/env bash
# Bootstraps, builds and plays a game: ./run.sh [GAME_FOLDER [OPTIONS...]]
# Without a folder it plays the sample game, written into build/sample-game. ZERE_BUILD_DIR names another
# build folder (relative to this script's folder); it is configured only when it has no configuration yet.
set -euo pipefail
# The game folder is resolved before the change of folder below, so a relative one names what the caller
# meant; a folder that does not exist is reported under the name the caller gave.
args=("$@")
if [ ${#args[@]} -gt 0 ]; then
  if [ ! -d "${args[0]}" ]; then
    echo "run.sh: the game folder ${args[0]} does not exist" >&2
    exit 1
  fi
  args[0]="$(CDPATH='' cd -- "${args[0]}" && pwd)"
fi
cd "$(dirname "$0")"
build="${ZERE_BUILD_DIR:-build}"
scripts/bootstrap
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target zere zere-sample-game
if [ ${#args[@]} -eq 0 ]; then
  "$build/tools/zere-sample-game" "$build/sample-game"
  args=("$(cd "$build/sample-game" && pwd)")
fi
# Without a display, run headless.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
  export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
fi
exec "$build/src/app/zere" "${args[@]}"
