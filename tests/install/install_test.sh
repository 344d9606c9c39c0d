#!/usr/bin/env bash
# tallyup installed as a Unix tool: `cmake --install` into a temporary prefix
# gives exactly the programs, their manual pages, the units and the
# documentation, the installed programs run the sample board (compile step
# through DOSBox included), and the files that name installed paths name the
# prefix's. (The Debian package: package_test.sh.)
# Usage: install_test.sh BUILD-DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
# (The lock files that the runs left for its boards go with them.)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

expected_files="bin/tallyup
bin/tallyup-dosbox
lib/systemd/system/tallyup@.service
lib/systemd/system/tallyup@.timer
share/doc/tallyup/changelog.gz
share/doc/tallyup/copyright
share/doc/tallyup/examples/board.conf
share/doc/tallyup/examples/crontab
share/doc/tallyup/examples/user-and-drive.conf
share/man/man1/tallyup-dosbox.1.gz
share/man/man1/tallyup.1.gz"

# Runs the tallyup at $1 on a fresh sample board in $2 as cron would (no
# terminal, a bare environment), with the bridge at $3 as COMSPEC; checks it
# ended well, said only that it skipped the sample board's one area without a
# file list and that DOS found no compiler (the sample board has none), and
# that the compile step's batch file is gone.
run_sample_board() {
  local program=$1 drive=$2 bridge=$3
  "$build/make_sample_board" "$drive" >/dev/null
  local status=0
  env -i PATH=/usr/bin:/bin TMPDIR="$work" TALLYUP_DRIVE="$drive" COMSPEC="$bridge" \
    setsid -w "$program" >"$drive.out" 2>&1 </dev/null || status=$?
  [ "$status" = 0 ] || fail "$program ended with $status: $(cat "$drive.out")"
  local skipped="tallyup: warning: skipped the file list $drive/vandor/files/sysop.mdb: no such file (DOS error 2)"
  local no_compiler="tallyup-dosbox: DOS could not run the command \"qzcomp\" of \"tallyup.bat > nul\" in C:\\VANDOR\\QZDRAW: it answered \"Illegal command: qzcomp.\" (not there, or not on the PATH your TALLYUP_DOSBOX_CONF sets)
tallyup: the command interpreter COMSPEC=$bridge ended with status 5 after \"/C tallyup.bat > nul\""
  [ "$(cat "$drive.out")" = "$skipped
$no_compiler" ] || fail "$program wrote: $(cat "$drive.out")"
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

# The files that name installed paths name this prefix's.
grep -qx "30 4 \* \* \* .* COMSPEC=$work/prefix/bin/tallyup-dosbox $work/prefix/bin/tallyup" \
  "$work/prefix/share/doc/tallyup/examples/crontab" || fail "the crontab line names other paths"
unit="$work/prefix/lib/systemd/system/tallyup@.service"
grep -qx "ExecStart=$work/prefix/bin/tallyup" "$unit" || fail "the service starts another program"
grep -qx "EnvironmentFile=-$work/prefix/etc/tallyup/%i.conf" "$unit" ||
  fail "the service reads another settings file"
grep -qx "Environment=COMSPEC=$work/prefix/bin/tallyup-dosbox" "$unit" ||
  fail "the service names another bridge"
grep -qx "COMSPEC=$work/prefix/bin/tallyup-dosbox" "$work/prefix/share/doc/tallyup/examples/board.conf" ||
  fail "the example settings name another bridge"
grep -qx "TALLYUP_STRICT=1" "$work/prefix/share/doc/tallyup/examples/board.conf" ||
  fail "the example settings let a compile step that did not complete pass as a success"
zcat "$work/prefix/share/man/man1/tallyup.1.gz" | grep -q "$work/prefix/share/doc/tallyup/examples" ||
  fail "tallyup(1) does not name the installed examples"
[ "$("$work/prefix/bin/tallyup-dosbox" --version)" = "tallyup-dosbox $(sed -n \
  's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")" ] ||
  fail "the installed bridge gives another version than the project's"
echo "ok"
