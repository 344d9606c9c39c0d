#!/usr/bin/env bash
# tools/install_needs.sh on a machine that lacks packages, simulated: a PATH
# that holds none of the commands it looks for, and an apt-get and sudo that
# only write down how they were called. As root it runs apt-get itself, as
# another user through sudo, and without sudo it stops at once with the line
# to run; and every package the Debian package's build depends on is one
# the test profile installs. (Becoming root or another user uses a user
# namespace.) The script's cases run in this clone, and again in a clone
# whose path holds a blank and a letter outside ASCII.
# Usage: install_needs_test.sh SOURCE-DIR
set -euo pipefail
script="$(cd "$1" && pwd)/tools/install_needs.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

if ! unshare --user --map-root-user true 2>/dev/null; then
  echo "SKIP: no user namespace for a simulated root (unshare --user --map-root-user)"
  exit 77
fi

mkdir "$work/bin" "$work/nosudo" "$work/all"
for folder in bin nosudo; do
  printf '#!/bin/bash\necho "apt-get $*" >>"%s/calls"\n' "$work" >"$work/$folder/apt-get"
done
printf '#!/bin/bash\necho "sudo $1" >>"%s/calls"\nexec "$@"\n' "$work" >"$work/bin/sudo"
# env runs the apt-get found on the PATH.
printf '#!/bin/bash\nexport "$1"\nshift\nexec "$@"\n' >"$work/bin/env"
cp "$work/bin/env" "$work/nosudo/env"
for command in cmake ninja g++; do printf '#!/bin/sh\n' >"$work/all/$command"; done
chmod +x "$work"/*/*

# Runs the script with PATH=$1 as the user $2 (root or other), in the
# folder $clone; its status, standard error and the calls it made land in
# $work.
run() {
  local path=$1 user=$2 profile=$3
  rm -f "$work/calls"
  local as=(unshare --user --map-root-user)
  [ "$user" = root ] || as=(unshare --user)
  status=0
  (cd "$clone" && "${as[@]}" env -i PATH="$path" /bin/bash "$script" "$profile") \
    >"$work/out" 2>"$work/err" || status=$?
}

install_line="install -y --no-install-recommends cmake ninja-build g++"
# A run that finds apt's lock held waits for it.
lock="-o DPkg::Lock::Timeout=900"

# The cases, for the script at $script run in the clone at $clone.
check() {
  run "$work/bin" root demo
  [ "$status" = 0 ] || fail "as root: status $status: $(cat "$work/err")"
  [ "$(cat "$work/calls")" = "apt-get $lock update
apt-get $lock $install_line" ] || fail "as root: $(cat "$work/calls")"

  run "$work/bin" other demo
  [ "$status" = 0 ] || fail "with sudo: status $status: $(cat "$work/err")"
  [ "$(cat "$work/calls")" = "sudo env
apt-get $lock update
sudo env
apt-get $lock $install_line" ] || fail "with sudo: $(cat "$work/calls")"

  run "$work/nosudo" other demo
  [ "$status" = 1 ] || fail "without sudo: status $status"
  [ ! -e "$work/calls" ] || fail "without sudo: $(cat "$work/calls")"
  [ "$(cat "$work/err")" = "$script: these packages are missing; as root, run:
  apt-get $install_line" ] || fail "without sudo: $(cat "$work/err")"

  # The test profile names the emulators, the cross compilers, the fuzzers'
  # compiler and the package checkers too (the 32-bit C library is found by a
  # file this machine may have; the libFuzzer runtime's own package, where the
  # release has one, is looked up with apt-cache, absent here).
  run "$work/nosudo" other tests
  grep -Eq '^  apt-get install .* tmux .*g\+\+-mingw-w64-x86-64-posix wine .*dosbox dpkg-dev file clang lintian debhelper devscripts pkgconf systemd strace acl attr g\+\+-i686-linux-gnu g\+\+-s390x-linux-gnu g\+\+-arm-linux-gnueabihf qemu-user( libc6-i386)?$' \
    "$work/err" || fail "the test profile: $(cat "$work/err")"

  run "$work/all:$work/nosudo" other demo
  [ "$status" = 0 ] && [ ! -e "$work/calls" ] && [ ! -s "$work/err" ] ||
    fail "with everything there: status $status, $(cat "$work/err")"
}

# As the README gives it, in this clone; then in a clone whose path holds a
# blank and a letter outside ASCII, by the script's path relative to it.
clone=$1
check
clone="$work/my boards/tallyúp"
mkdir -p "$clone"
cp -r "$1/tools" "$clone/"
script=tools/install_needs.sh
check

# Every package the Debian package's build depends on (one of each choice)
# is one the test profile installs; debhelper provides debhelper-compat.
needed=$(sed -n "/^needs='/,/^'/p" "$1/tools/install_needs.sh" | awk '$0 ~ / tests / {print $1}')
sed -n '/^Build-Depends:/,/^[A-Z]/p' "$1/debian/control" | sed '$d; s/^Build-Depends://' |
  tr ',' '\n' | sed 's/([^)]*)//g; s/<[^>]*>//g; s/debhelper-compat/debhelper/g' |
  while read -r choices; do
    [ -n "$choices" ] || continue
    found=no
    for package in ${choices//|/ }; do grep -qx "$package" <<<"$needed" && found=yes; done
    [ "$found" = yes ] || fail "the package build needs $choices, which tools/install_needs.sh does not install"
  done
echo ok
