#!/usr/bin/env bash
# Bootstraps, builds and runs every test: the unit tests, the same tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, and one short run of each benchmark.
set -euo pipefail
usage="Usage: test.sh
Installs what the build and the tests need (scripts/bootstrap --tests), builds build/ and build-asan/
(AddressSanitizer and UndefinedBehaviorSanitizer) and runs their tests, then one short run of each benchmark.
Each build folder is locked while this script builds and tests it: a run.sh or test.sh started meanwhile
waits for it.
CMAKE_BUILD_PARALLEL_LEVEL sets the number of build and test jobs. -h or --help prints this text."
case "${1-}" in
  -h | --help)
    printf '%s\n' "$usage"
    exit 0
    ;;
esac
if [ $# -gt 0 ]; then
  printf 'test.sh: it takes no words (%s)\n%s\n' "$1" "$usage" >&2
  exit 2
fi
cd "$(dirname "$0")"
scripts/bootstrap --tests
# The configures below fail without GoogleTest and Google Benchmark instead of leaving the tests out.
export ZERE_REQUIRE_TEST_FRAMEWORKS=1

# Tests need no display or sound device.
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
export ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"
# CMAKE_BUILD_PARALLEL_LEVEL sets the number of build and test jobs (default: one per core).
jobs="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"

echo "== layer check"
python3 tools/check_layers.py
echo "== raw file call check"
python3 tools/check_raw_files.py

# build/ is configured as run.sh configures it, so what run.sh built is not compiled again. Warnings fail the
# build when ZERE_WARNINGS_AS_ERRORS=ON is in the environment (as in CI) or in the folder's configuration.
# Each build folder is locked while it is configured, built and tested, so a run.sh or test.sh started
# meanwhile waits instead of building in it too (scripts/build_lock).
. scripts/build_lock
echo "== build"
lock_build_folder build
scripts/configure build
cmake --build build -j "$jobs"

echo "== unit tests"
ctest --test-dir build --output-on-failure -j "$jobs" --timeout 600
unlock_build_folder

echo "== unit tests under ASan+UBSan"
lock_build_folder build-asan
scripts/configure build-asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DZERE_SANITIZE=ON \
  -DZERE_BUILD_BENCH=OFF
cmake --build build-asan -j "$jobs"
# Leak checking is off: the GL driver (Mesa) leaks at unload in ways LeakSanitizer cannot attribute.
# A single allocation above 1 GB fails the test: readers must not size buffers from damaged counts.
export ASAN_OPTIONS="detect_leaks=0:halt_on_error=1:max_allocation_size_mb=1024"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir build-asan --output-on-failure -j "$jobs" --timeout 1200
unlock_build_folder

# Benchmarks named "Large" take full-size inputs (hundreds of MB) and are left to full runs.
echo "== benchmark smoke run"
lock_build_folder build
for bench in build/bench/bench_*; do
  [ -x "$bench" ] || continue
  echo "-- $(basename "$bench")"
  "$bench" --benchmark_min_time=0.001 --benchmark_filter=-Large >/dev/null
done
unlock_build_folder
echo "all tests passed"
