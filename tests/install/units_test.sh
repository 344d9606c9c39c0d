#!/usr/bin/env bash
# The packaged systemd units as systemd reads them: `systemd-analyze verify`
# finds nothing to say about an instance of the service and of the timer
# (their programs and manual pages are those of the package), also with the
# example drop-in that names the board's user and drive folder (with and
# without a settings file), and
# `systemd-analyze security` rates the service's sandbox 4.0 or better.
# Usage: units_test.sh BUILD-DIR SOURCE-DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source "$2/tests/install/package_root.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v systemd-analyze >/dev/null || fail "systemd-analyze is missing (tools/install_needs.sh tests)"
make_package "$build" "$2" "$work"

# The units they refer to (targets) come from this machine's systemd.
host_units=/usr/lib/systemd/system
[ -e "$host_units/timers.target" ] || host_units=/lib/systemd/system
cp -rn "$host_units/." "$unit_dir/"
mkdir -p "$root/etc/tallyup"
cp "$root/usr/share/doc/tallyup/examples/board.conf" "$root/etc/tallyup/board.conf"

verify() {
  local status=0
  MANPATH="$root/usr/share/man" systemd-analyze verify --root="$root" \
    tallyup@board.service tallyup@board.timer >"$work/verify" 2>&1 || status=$?
  [ "$status" = 0 ] && [ ! -s "$work/verify" ] ||
    fail "systemd-analyze verify $1 (status $status): $(cat "$work/verify")"
}
verify "of the units"
drop_in="$root/etc/systemd/system/tallyup@board.service.d"
mkdir -p "$drop_in"
cp "$root/usr/share/doc/tallyup/examples/user-and-drive.conf" "$drop_in/"
verify "with the example drop-in"
# The drop-in alone is a board's whole setting: its drive folder and the
# folder the service may write are the same.
rm "$root/etc/tallyup/board.conf"
verify "with the example drop-in and no settings file"
drive=$(sed -n 's/^Environment=TALLYUP_DRIVE=//p' "$drop_in/user-and-drive.conf")
[ -n "$drive" ] && grep -qx "ReadWritePaths=$drive" "$drop_in/user-and-drive.conf" ||
  fail "the example drop-in's drive folder is not the folder it lets the service write"

version=$(systemd-analyze --version | sed -n 's/^systemd \([0-9]*\).*/\1/p')
if [ "${version:-0}" -lt 250 ]; then
  echo "SKIP: systemd $version cannot rate a unit offline (systemd-analyze security --offline needs 250)"
  exit 77
fi
# The rating of the service as installed, or with the drop-in: at most 4.0.
rate() {
  local status=0
  systemd-analyze security --offline=true --root="$root" --threshold=40 tallyup@board.service \
    >"$work/security" 2>&1 || status=$?
  level=$(sed -n 's/.*Overall exposure level for tallyup@board.service: \([0-9.]*\).*/\1/p' \
    "$work/security")
  [ -n "$level" ] || fail "no rating: $(cat "$work/security")"
  [ "$status" = 0 ] && awk -v level="$level" 'BEGIN { exit !(level <= 4.0) }' ||
    fail "the service $1 is rated $level, above 4.0:
$(grep '✗' "$work/security")"
}
rate "with the example drop-in"
with_drop_in=$level
rm -r "$drop_in"
rate "as installed"
echo "ok (rated $level as installed, $with_drop_in with the example drop-in)"
