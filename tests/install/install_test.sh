#!/usr/bin/env bash
# tallyup installed as a Unix tool: `cmake --install` into a temporary prefix
# gives exactly the programs, their manual pages and the examples, and the
# installed programs run the sample board (compile step through DOSBox
# included); `cpack -G DEB` packages the same files with dosbox recommended,
# and as root the package installs with apt and is purged cleanly.
# Usage: install_test.sh BUILD-DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

expected_files="bin/tallyup
bin/tallyup-dosbox
share/doc/tallyup/crontab
share/doc/tallyup/tallyup-nightly.service
share/doc/tallyup/tallyup-nightly.timer
share/man/man1/tallyup-dosbox.1
share/man/man1/tallyup.1"

# Runs the tallyup at $1 on a fresh sample board in $2 as cron would (no
# terminal, a bare environment), with the bridge at $3 as COMSPEC; checks it
# ended well, said only that it skipped the sample board's one area without a
# file list, and that the compile step's batch file is gone.
run_sample_board() {
  local program=$1 drive=$2 bridge=$3
  "$build/make_sample_board" "$drive" >/dev/null
  local status=0
  env -i PATH=/usr/bin:/bin TMPDIR="$work" TALLYUP_DRIVE="$drive" COMSPEC="$bridge" \
    setsid -w "$program" >"$drive.out" 2>&1 </dev/null || status=$?
  [ "$status" = 0 ] || fail "$program ended with $status: $(cat "$drive.out")"
  local skipped="tallyup: warning: skipped the file list $drive/vandor/files/sysop.mdb: no such file (DOS error 2)"
  [ "$(cat "$drive.out")" = "$skipped" ] || fail "$program wrote: $(cat "$drive.out")"
  [ ! -e "$drive/vandor/qzdraw/tallyup.bat" ] || fail "$program left the batch file"
  for bulletin in tallyup.ans tallyup.asc tallyup.tqz; do
    cmp -s "$drive/vandor/english/graphics/$bulletin" "$work/reference/vandor/english/graphics/$bulletin" ||
      fail "$program wrote another $bulletin than the built tallyup"
  done
}

# The bulletins of the built program, to compare the installed ones with.
"$build/make_sample_board" "$work/reference" >/dev/null
env -i TALLYUP_DRIVE="$work/reference" setsid -w "$build/tallyup" </dev/null >/dev/null 2>&1 ||
  fail "the built tallyup failed on the sample board"

echo "== cmake --install"
cmake --install "$build" --prefix "$work/prefix" >/dev/null
found=$(cd "$work/prefix" && find . -type f -o -type l | sed 's|^\./||' | sort)
[ "$found" = "$expected_files" ] || fail "installed files differ:
$found"
run_sample_board "$work/prefix/bin/tallyup" "$work/drive1" "$work/prefix/bin/tallyup-dosbox"

echo "== cpack -G DEB"
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >/dev/null)
deb=$(ls "$work"/package/tallyup_*.deb)
listed=$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '/$' | sed 's|^\./usr/||' | sort)
[ "$listed" = "$expected_files" ] || fail "the package holds other files:
$listed"
[ "$(dpkg-deb -f "$deb" Recommends)" = dosbox ] || fail "dosbox is not recommended"

if [ "$(id -u)" != 0 ]; then
  echo "SKIP: installing the package needs root (CI runs as root)"
  exit 77
fi
if dpkg-query -W -f '${Status}' tallyup 2>/dev/null | grep -q 'ok installed'; then
  echo "SKIP: a tallyup package is installed already; left as it is"
  exit 77
fi
echo "== apt install ./$(basename "$deb")"
(cd "$work/package" && DEBIAN_FRONTEND=noninteractive apt-get install -y -q \
  -o DPkg::Lock::Timeout=300 "./$(basename "$deb")" >"$work/apt.log" 2>&1) ||
  fail "apt could not install the package: $(tail -5 "$work/apt.log")"
for file in $expected_files; do
  [ -f "/usr/$file" ] || { apt-get purge -y -q tallyup >/dev/null 2>&1; fail "/usr/$file missing"; }
done
run_status=0
(run_sample_board /usr/bin/tallyup "$work/drive2" /usr/bin/tallyup-dosbox) || run_status=$?
DEBIAN_FRONTEND=noninteractive apt-get purge -y -q -o DPkg::Lock::Timeout=300 tallyup \
  >"$work/apt.log" 2>&1 || fail "apt could not remove the package: $(tail -5 "$work/apt.log")"
[ "$run_status" = 0 ] || fail "the installed package did not run the sample board"
for file in $expected_files; do
  [ ! -e "/usr/$file" ] || fail "/usr/$file is left after removal"
done
[ ! -e /usr/share/doc/tallyup ] || fail "/usr/share/doc/tallyup is left after removal"
! dpkg-query -W -f '${Status}' tallyup 2>/dev/null | grep -q installed ||
  fail "the package is still known as installed"
echo "ok"
