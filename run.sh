#!/usr/bin/env bash
# Bootstraps, builds and plays a game: ./run.sh [GAME_FOLDER [OPTIONS...]]
# Without a folder it plays the sample game, written into build/sample-game. ZERE_BUILD_DIR names another
# build folder (relative to this script's folder); it is configured only when it has no configuration yet.
# CMAKE_BUILD_PARALLEL_LEVEL sets the number of build jobs (default: one per core).
set -euo pipefail
usage="Usage: run.sh [GAME_FOLDER [OPTIONS...]]
Installs what the build needs (scripts/bootstrap), builds zere and plays the game in GAME_FOLDER with it;
without a folder, the sample game, written into build/sample-game. The OPTIONS go to zere (zere --help
lists them). -h or --help prints this text."
# -h and --help are answered before anything else; the word after -f is zere's data folder, not an option.
after_f=0
for arg in "$@"; do
  if [ "$after_f" = 1 ]; then
    after_f=0
    continue
  fi
  case "$arg" in
    -f) after_f=1 ;;
    -h | --help)
      printf '%s\n' "$usage"
      exit 0
      ;;
  esac
done
# The arguments and the display are checked before anything is built. The game folder is resolved before the
# change of folder below, so a relative one names what the caller meant; a folder that is not there is
# reported under the name the caller gave.
args=("$@")
if [ ${#args[@]} -gt 0 ]; then
  if [ ! -e "${args[0]}" ]; then
    echo "run.sh: the game folder ${args[0]} does not exist" >&2
    exit 1
  fi
  if [ ! -d "${args[0]}" ]; then
    echo "run.sh: the game folder ${args[0]} is not a folder" >&2
    exit 1
  fi
  args[0]="$(CDPATH='' cd -- "${args[0]}" && pwd)"
fi
# Without a display the game would run unseen until it is killed. SDL_VIDEODRIVER may name another video
# system that needs neither (not the headless ones).
case "${SDL_VIDEODRIVER:-}" in
  "" | offscreen | dummy)
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
      echo "run.sh: there is no display (DISPLAY and WAYLAND_DISPLAY are not set), so the game cannot be shown." >&2
      here="$(CDPATH='' cd -- "$(dirname "$0")" && pwd)"
      echo "run.sh: to run a game without a display, build and use the headless driver (see README.md):" >&2
      echo "  cd $here && scripts/bootstrap && cmake -S . -B build -G Ninja && cmake --build build --target zere-driver" >&2
      echo "  $here/build/tools/zere-driver GAME_FOLDER --frames N" >&2
      exit 1
    fi
    ;;
esac
cd "$(dirname "$0")"
build="${ZERE_BUILD_DIR:-build}"
scripts/bootstrap
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target zere zere-sample-game
if [ ${#args[@]} -eq 0 ]; then
  "$build/tools/zere-sample-game" "$build/sample-game"
  args=("$(cd "$build/sample-game" && pwd)")
fi
exec "$build/src/app/zere" "${args[@]}"
