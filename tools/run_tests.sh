#!/usr/bin/env bash
# Installs what the suite needs where it is missing (tools/install_needs.sh),
# then builds and runs the whole test suite: the Windows program (cross-compiled),
# then a normal build, whose tests include the Windows program's run under
# wine, then a build with the address and undefined-behaviour sanitizers, then
# the program for other Linux hosts (tools/run_foreign_hosts.sh), then the
# fuzzers.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install_needs.sh tests
jobs=$(nproc)

echo "== build-win (tallyup.exe)"
cmake -S . -B build-win -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake >/dev/null
cmake --build build-win
windows_exe="$PWD/build-win/tallyup.exe"

for variant in build:OFF build-asan:ON; do
  dir=${variant%%:*}
  sanitize=${variant##*:}
  exe=""
  [ "$sanitize" = OFF ] && exe=$windows_exe
  echo "== $dir (sanitizers $sanitize)"
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALLYUP_SANITIZE="$sanitize" \
    -DTALLYUP_WINDOWS_EXE="$exe" >/dev/null
  cmake --build "$dir"
  (cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 900)
done

# tallyup for 32-bit x86, big-endian and 32-bit ARM hosts, checked by the
# normal build's end-to-end tests.
tools/run_foreign_hosts.sh build

# The fuzz targets, each for a bounded time.
tools/run_fuzzers.sh
