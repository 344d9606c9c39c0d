#!/usr/bin/env bash
# Installs what the suite needs where it is missing (tools/install_needs.sh),
# then builds and runs the whole test suite: the Windows program (cross-compiled)
# and its zip, then a normal build, whose tests include the Windows program's
# run under wine and the packages' checks, then a build with the address and
# undefined-behaviour sanitizers, then the fuzzers. At the end it checks that
# the suite left the machine as it found it: no package installed or removed,
# nothing new in /tmp, in the tmux socket folder or in wine's server folder
# (on a machine where other work runs at once, its new files count too),
# and nothing left in the temporary folder it gave the tests (TMPDIR).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install_needs.sh tests
jobs=$(nproc)

# What the machine holds before the suite runs.
tmux_folder="${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)"
wine_folder="/tmp/.wine-$(id -u)"
state() {
  dpkg-query -W -f '${Package} ${Version} ${Status}\n' 2>/dev/null | sed 's/^/package /'
  for folder in /tmp "$tmux_folder" "$wine_folder"; do
    [ -d "$folder" ] && ls -A "$folder" | sed "s|^|$folder/|"
  done
  return 0
}
before=$(state | sort)
export TMPDIR="$PWD/build-tmp"
rm -rf "$TMPDIR" && mkdir "$TMPDIR"

echo "== build-win (tallyup.exe and the Windows zip)"
cmake -S . -B build-win -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake >/dev/null
cmake --build build-win
(cd build-win && cpack -G ZIP >/dev/null)
windows_zip=$(ls "$PWD"/build-win/tallyup-*-windows-x86_64.zip)
# The wine tests run the exe from the zip.
rm -rf build-win/from-zip && mkdir build-win/from-zip
(cd build-win/from-zip && cmake -E tar xf "$windows_zip" tallyup.exe)
windows_exe="$PWD/build-win/from-zip/tallyup.exe"

for variant in build:OFF build-asan:ON; do
  dir=${variant%%:*}
  sanitize=${variant##*:}
  exe="" zip=""
  [ "$sanitize" = OFF ] && exe=$windows_exe zip=$windows_zip
  echo "== $dir (sanitizers $sanitize)"
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALLYUP_SANITIZE="$sanitize" \
    -DTALLYUP_WINDOWS_EXE="$exe" -DTALLYUP_WINDOWS_ZIP="$zip" >/dev/null
  cmake --build "$dir"
  (cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 900)
done

# The fuzz targets, each for a bounded time.
tools/run_fuzzers.sh

echo "== what the suite left behind"
left=$(ls -A "$TMPDIR")
[ -z "$left" ] || { echo "FAIL: the tests left in TMPDIR ($TMPDIR): $left" >&2; exit 1; }
rmdir "$TMPDIR"
after=$(state | sort)
changed=$(comm -13 <(echo "$before") <(echo "$after"))
# (Other programs' temporaries may come and go meanwhile; packages may not.)
gone=$(comm -23 <(echo "$before") <(echo "$after") | grep '^package ' || true)
[ -z "$changed$gone" ] || {
  echo "FAIL: the suite changed the machine:${changed:+
new: $changed}${gone:+
gone: $gone}" >&2
  exit 1
}
echo "nothing: no package, temporary, tmux socket or wine folder"
