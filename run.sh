#!/usr/bin/env bash
# Bootstraps, builds and plays a game: ./run.sh [GAME_FOLDER] [ZERE_OPTIONS...]
# Without a folder it plays the sample game, written into build/sample-game. ZERE_BUILD_DIR names another
# build folder (relative to this script's folder); it is configured only when it has no configuration yet.
# CMAKE_BUILD_PARALLEL_LEVEL sets the number of build jobs (default: one per core).
set -euo pipefail
usage="Usage: run.sh [GAME_FOLDER] [-f FOLDER] [Test_Of_Main] [Use_Debug_Window] [--version]
Installs what the build needs (scripts/bootstrap), builds zere and plays the game in GAME_FOLDER with it;
without a folder, the sample game, written into build/sample-game. Every other word goes to zere as it is
(zere --help lists them); --version builds zere and prints its version. -h or --help prints this text."

# The words are read as zere reads them, before anything is installed or built: -h and --help answer at once,
# any other word starting with "-" but -f and --version is refused, and the game folder is the first word that
# is neither a token nor the folder after -f.
args=("$@")
folder_at=-1
version=0
after_f=0
for i in "${!args[@]}"; do
  arg="${args[$i]}"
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
    --version) version=1 ;;
    -*)
      printf 'run.sh: unknown option %s\n%s\n' "$arg" "$usage" >&2
      exit 2
      ;;
    "" | Test_Of_Main | Use_Debug_Window) ;;
    *) [ "$folder_at" -ge 0 ] || folder_at=$i ;;
  esac
done
# Why the game folder cannot be used, as a line; nothing when it can. A folder that may not be opened, and
# one on its way, are told as such, not as missing.
folder_problem() {
  local folder="$1" prefix="" way part
  local -a parts
  if [ -d "$folder" ]; then
    [ -x "$folder" ] || echo "you may not open the game folder $folder (permission denied)"
    return
  fi
  if [ -e "$folder" ]; then
    echo "the game folder $folder is not a folder"
    return
  fi
  [ "${folder:0:1}" != / ] || prefix=/
  IFS=/ read -ra parts <<<"$folder"
  for part in "${parts[@]:0:${#parts[@]}-1}"; do
    [ -n "$part" ] || continue
    way="$prefix$part"
    prefix="$way/"
    if [ -d "$way" ] && [ ! -x "$way" ]; then
      echo "the game folder $folder cannot be reached: you may not open the folder $way on its way (permission denied)"
      return
    elif [ -e "$way" ] && [ ! -d "$way" ]; then
      echo "the game folder $folder cannot be reached: $way on its way is not a folder"
      return
    elif [ ! -e "$way" ]; then
      break
    fi
  done
  echo "the game folder $folder does not exist"
}

# The game folder is resolved before the change of folder below, so a relative one names what the caller
# meant; a folder that cannot be used is reported under the name the caller gave.
if [ "$folder_at" -ge 0 ]; then
  folder="${args[$folder_at]}"
  problem="$(folder_problem "$folder")"
  if [ -n "$problem" ]; then
    echo "run.sh: $problem" >&2
    exit 1
  fi
  args[folder_at]="$(CDPATH='' cd -- "$folder" && pwd)"
fi
cd "$(dirname "$0")"
here="$(pwd)"
build="${ZERE_BUILD_DIR:-build}"

# Tells how to run a game without a display, and stops.
stop_without_display() {
  echo "run.sh: to run a game without a display, build and use the headless driver (see README.md):" >&2
  echo "  cd $here && scripts/bootstrap && scripts/configure build && cmake --build build --target zere-driver" >&2
  echo "  $here/build/tools/zere-driver GAME_FOLDER --frames N" >&2
  exit 1
}

# A display named in DISPLAY that answers, or a Wayland socket that exists. Without xdpyinfo (a system where
# bootstrap installs nothing) a named X display is left to zere, which names it when it cannot be opened.
display_reachable() {
  if [ -n "${DISPLAY:-}" ] && { ! command -v xdpyinfo >/dev/null || xdpyinfo >/dev/null 2>&1; }; then
    return 0
  fi
  local socket="${WAYLAND_DISPLAY:-}"
  [ -n "$socket" ] || return 1
  [ "${socket:0:1}" = / ] || socket="${XDG_RUNTIME_DIR:-/nonexistent}/$socket"
  [ -S "$socket" ]
}

# Without a display the game would run unseen until it is killed; a video system named in SDL_VIDEODRIVER is
# used as asked, as zere does. --version shows nothing.
check_display=0
[ -n "${SDL_VIDEODRIVER:-}" ] || [ "$version" = 1 ] || check_display=1
if [ "$check_display" = 1 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run.sh: there is no display (DISPLAY and WAYLAND_DISPLAY are not set), so the game cannot be shown." >&2
  stop_without_display
fi
scripts/bootstrap
# A display left over from an earlier login is found before the build, not after it (xdpyinfo comes with
# bootstrap).
if [ "$check_display" = 1 ] && ! display_reachable; then
  named=""
  [ -z "${DISPLAY:-}" ] || named="DISPLAY=$DISPLAY"
  [ -z "${WAYLAND_DISPLAY:-}" ] || named="${named:+$named, }WAYLAND_DISPLAY=$WAYLAND_DISPLAY"
  echo "run.sh: the display cannot be opened ($named), so the game cannot be shown." >&2
  stop_without_display
fi
# One script at a time builds a folder; zere starts after the lock is released, so the game does not hold it.
. scripts/build_lock
lock_build_folder "$build"
[ -f "$build/CMakeCache.txt" ] || scripts/configure "$build"
targets=(zere)
[ "$folder_at" -ge 0 ] || [ "$version" = 1 ] || targets+=(zere-sample-game)
cmake --build "$build" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target "${targets[@]}"
if [ "${#targets[@]}" = 2 ]; then
  "$build/tools/zere-sample-game" "$build/sample-game"
  args=("$(cd "$build/sample-game" && pwd)" "${args[@]}")
fi
unlock_build_folder
exec "$build/src/app/zere" "${args[@]}"
