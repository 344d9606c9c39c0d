#!/usr/bin/env bash
# Installs what the suite needs where it is missing (tools/install_needs.sh),
# then builds and runs the whole test suite: the Windows program (cross-compiled)
# and its zip, then a normal build, whose tests include the Windows program's
# run under wine and the packages' checks, then a build with the address and
# undefined-behaviour sanitizers, then the program for other Linux hosts
# (tools/run_foreign_hosts.sh), then the fuzzers. At the end it checks that
# the suite left the machine as it found it: no package installed or removed,
# nothing new in /tmp, in the tmux socket folder or in wine's server folder,
# nothing left in the tests' temporary folder (TMPDIR).
#
# As root the suite gets a /tmp of its own (a tmpfs over /tmp, in a mount
# namespace), which is also its TMPDIR: what is left there is the suite's
# own, whatever else runs on the machine meanwhile, and the machine's /tmp
# never sees it. Otherwise TMPDIR is build-tmp/ and /tmp is compared as it
# is (where other work runs at once, its new files count too).
set -euo pipefail
script="$(cd "$(dirname "$0")" && pwd)/$(basename "$0")"
cd "$(dirname "$script")/.."
tools/install_needs.sh tests
jobs=$(nproc)

# (Not where the checkout itself lies under /tmp: the tmpfs would hide it.)
case "$(pwd -P)/" in
  /tmp/*) own_tmp=no ;;
  *) own_tmp=yes ;;
esac
if [ "$own_tmp" = yes ] && [ "$(id -u)" = 0 ] && [ -z "${TALLYUP_SUITE_TMP:-}" ] &&
  unshare --mount true 2>/dev/null; then
  exec unshare --mount --propagation private env TALLYUP_SUITE_TMP=private bash -c \
    'mount -t tmpfs -o mode=1777 suite-tmp /tmp && exec "$0" "$@"' "$script" "$@"
fi
if [ "${TALLYUP_SUITE_TMP:-}" = private ]; then
  export TMPDIR=/tmp
else
  export TMPDIR="$PWD/build-tmp"
  rm -rf "$TMPDIR" && mkdir "$TMPDIR"
fi

# What the machine holds before the suite runs.
tmux_folder="${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)"
wine_folder="/tmp/.wine-$(id -u)"
state() {
  dpkg-query -W -f '${Package} ${Version} ${Status}\n' 2>/dev/null | sed 's/^/package /'
  for folder in /tmp "$tmux_folder" "$wine_folder" "$TMPDIR"; do
    [ -d "$folder" ] && ls -A "$folder" | sed "s|^|$folder/|"
  done
  return 0
}
before=$(state | sort -u)

echo "== build-win (tallyup.exe and the Windows zip)"
cmake -S . -B build-win -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake >/dev/null
cmake --build build-win
(cd build-win && cpack -G ZIP >/dev/null)
windows_zip=$(ls "$PWD"/build-win/tallyup-*-windows-x86_64.zip)
# The wine tests run the exes from the zip (the stand-in DOSBox.exe they use
# is the build's own: it is for the tests only).
rm -rf build-win/from-zip && mkdir build-win/from-zip
(cd build-win/from-zip && cmake -E tar xf "$windows_zip" tallyup.exe tallyup-dosbox.exe)
windows_exe="$PWD/build-win/from-zip/tallyup.exe"
stand_in="$PWD/build-win/DOSBox.exe"

for variant in build:OFF build-asan:ON; do
  dir=${variant%%:*}
  sanitize=${variant##*:}
  exe="" zip=""
  [ "$sanitize" = OFF ] && exe=$windows_exe zip=$windows_zip
  echo "== $dir (sanitizers $sanitize)"
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALLYUP_SANITIZE="$sanitize" \
    -DTALLYUP_WINDOWS_EXE="$exe" -DTALLYUP_WINDOWS_ZIP="$zip" \
    -DTALLYUP_WINDOWS_STAND_IN="$stand_in" >/dev/null
  cmake --build "$dir"
  (cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 900)
done

# tallyup for 32-bit x86, big-endian and 32-bit ARM hosts, checked by the
# normal build's end-to-end tests.
tools/run_foreign_hosts.sh build

# The fuzz targets, each for a bounded time.
tools/run_fuzzers.sh

echo "== what the suite left behind"
after=$(state | sort -u)
new=$(comm -13 <(echo "$before") <(echo "$after"))
# (Other programs' temporaries may come and go meanwhile; packages may not.)
gone=$(comm -23 <(echo "$before") <(echo "$after") | grep '^package ' || true)
[ -z "$new$gone" ] || {
  echo "FAIL: the suite changed the machine:${new:+
new: $new}${gone:+
gone: $gone}" >&2
  exit 1
}
[ "$TMPDIR" = /tmp ] || rmdir "$TMPDIR"
echo "nothing: no package, temporary, tmux socket or wine folder"
