#!/usr/bin/env bash
# The Debian package, built as a maintainer builds it (dpkg-buildpackage -us
# -uc on the upstream tarball of tools/make_orig_tarball.sh with debian/), as
# Debian's tools see it, without touching this machine's own package
# database: lintian prints no tag at all at its most demanding on the
# .changes (source and binary); the package holds exactly the programs,
# their manual pages, the units, the copyright file, the changelog and the
# examples, at the version the programs give; it depends on the package of
# the terminfo library tallyup loads at run time; the distribution's build flags
# and the hardening ones reach the compiler; its programs run the sample
# board as cron would (the compile step through DOSBox included); its
# maintainer scripts reload systemd; dpkg installs, upgrades, removes and
# purges it cleanly in a throw-away root; and a second build of the same
# sources in another folder, later, gives the same bytes.
# Usage: package_test.sh BUILD-DIR SOURCE-DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
source "$source_dir/tests/install/package_root.sh"
work=$(mktemp -d)
# (The lock files that the runs left for its boards go with them.)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in lintian dpkg-buildpackage dh hardening-check; do
  command -v "$tool" >/dev/null || fail "$tool is missing (tools/install_needs.sh tests)"
done

echo "== dpkg-buildpackage -us -uc"
make_package "$build" "$source_dir" "$work"
units=${unit_dir#"$root"/}
expected_files="$units/tallyup@.service
$units/tallyup@.timer
usr/bin/tallyup
usr/bin/tallyup-dosbox
usr/share/doc/tallyup/changelog.Debian.gz
usr/share/doc/tallyup/copyright
usr/share/doc/tallyup/examples/board.conf
usr/share/doc/tallyup/examples/crontab
usr/share/doc/tallyup/examples/user-and-drive.conf
usr/share/lintian/overrides/tallyup
usr/share/man/man1/tallyup-dosbox.1.gz
usr/share/man/man1/tallyup.1.gz"
expected_files=$(sort <<<"$expected_files")
listed=$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '/$' | sed 's|^\./||' | sort)
[ "$listed" = "$expected_files" ] || fail "the package holds other files:
$listed"
ls "$package_dir"/tallyup_*.dsc "$package_dir"/tallyup_*.debian.tar.* >/dev/null ||
  fail "no source package beside the binary one"
# The source package carries the upstream tarball as the tools script makes
# it, and the script makes the same bytes again.
tarball=$(ls "$work"/tarball/tallyup_*.orig.tar.xz)
grep -q " $(sha256sum <"$tarball" | cut -d' ' -f1) [0-9]* $(basename "$tarball")$" \
  "$package_dir"/tallyup_*.dsc || fail "the source package holds another upstream tarball"
sleep 1
"$source_dir/tools/make_orig_tarball.sh" "$work/tarball-again" >/dev/null
cmp -s "$tarball" "$work/tarball-again/$(basename "$tarball")" ||
  fail "tools/make_orig_tarball.sh made other bytes the second time"
[ "$(dpkg-deb -f "$deb" Recommends)" = "dosbox, libansilove1" ] ||
  fail "dosbox and libansilove1 (loaded for the web page's picture) are not recommended"
# terminfo's library, loaded at run time, is a dependency all the same: the
# package that holds the soname tallyup loads, on this machine.
soname=$(grep -ao -m1 'libtinfo\.so\.[0-9][0-9]*' "$root/usr/bin/tallyup" || true)
[ -n "$soname" ] || fail "tallyup names no terminfo library to load"
owner=$(dpkg-query -S "*/$soname" 2>/dev/null | sed -n '1s/:.*//p')
[ -n "$owner" ] || fail "no package here holds $soname"
depends=", $(dpkg-deb -f "$deb" Depends),"
[[ $depends == *", $owner,"* || $depends == *", $owner ("* ]] ||
  fail "$owner (holding $soname, loaded for the terminal) is not a dependency"
version=$(dpkg-deb -f "$deb" Version)
upstream=$(sed -n 's/^project(tallyup VERSION \([0-9.]*\)$/\1/p' "$source_dir/CMakeLists.txt")
[[ $version =~ ^$upstream-[0-9]+$ ]] || fail "the package is $version, not a revision of $upstream"
[ "$("$root/usr/bin/tallyup-dosbox" --version)" = "tallyup-dosbox $upstream" ] ||
  fail "the package is $version, its bridge says: $("$root/usr/bin/tallyup-dosbox" --version)"
# The maintainer is debian/control's; the copyright file keeps upstream's
# contact and the licence's text as LICENSE has it.
copyright="$root/usr/share/doc/tallyup/copyright"
cmp -s "$copyright" "$source_dir/debian/copyright" || fail "the copyright file is not debian/copyright"
grep -qx 'License: Expat' "$copyright" || fail "no Expat licence in copyright"
grep -qx 'Upstream-Contact: The tallyup developers <tallyup@example.org>' "$copyright" ||
  fail "the copyright file names another upstream contact"
awk '/^License: Expat$/ { stanza++; next } stanza == 2' "$copyright" | sed 's/^ //; s/^\.$//' |
  cmp -s - <(tail -n +5 "$source_dir/LICENSE") || fail "the copyright file's licence is not LICENSE's"
maintainer=$(sed -n 's/^Maintainer: //p' "$source_dir/debian/control")
[ "$(dpkg-deb -f "$deb" Maintainer)" = "$maintainer" ] || fail "the package has another maintainer"

echo "== lintian -EvIL +pedantic on the .changes"
status=0
# (lintian leaves a cache file in its TMPDIR: the work folder takes it.)
# (lintian misreads a path with a letter outside ASCII in it, as a clone's
# may be: it reads a copy of the upload from a plain folder of /tmp.)
upload=$(mktemp -d /tmp/tallyup-upload.XXXXXX)
find "$(dirname "$changes")" -maxdepth 1 -type f -name 'tallyup*' -exec cp {} "$upload/" \;
TMPDIR="$work" lintian -EvIL +pedantic "$upload/$(basename "$changes")" >"$work/lintian" 2>&1 ||
  status=$?
rm -rf "$upload"
tags=$(grep -v 'running with root' "$work/lintian" || true)
[ "$status" = 0 ] && [ -z "$tags" ] || fail "lintian (status $status): $tags"

echo "== build flags"
# The distribution's flags (dpkg-buildflags, here its format-security
# warning) and the hardening ones on every compile of the programs' sources;
# the start files of a C library built without control-flow protection take
# its mark off the linked program, so hardening-check is asked for the rest.
compiles=$(grep -E ' -c .*/src/' "$package_log" || true)
[ -n "$compiles" ] || fail "no compile of src/ in the build log"
for flag in -Werror=format-security -fstack-protector-strong -fstack-clash-protection \
            -fcf-protection -D_FORTIFY_SOURCE=2; do
  missing=$(grep -v -e " $flag " <<<"$compiles" | sed 's/.* -c //' || true)
  [ -z "$missing" ] || fail "compiled without $flag: $missing"
done
hardening-check --nocfprotection "$root/usr/bin/tallyup" "$root/usr/bin/tallyup-dosbox" \
  >"$work/hardening" 2>&1 || fail "hardening-check: $(cat "$work/hardening")"

echo "== the maintainer scripts"
# Run as on a machine booted with systemd (its folder in /run moved into the
# work folder), with systemctl and deb-systemd-invoke that only note how
# they were called: install and upgrade reload systemd; removal stops the
# boards' timers and runs, then reloads.
dpkg-deb -e "$deb" "$work/control"
mkdir -p "$work/fake-bin" "$work/run-systemd"
for tool in systemctl deb-systemd-invoke; do
  printf '#!/bin/sh\necho "%s $*" >>"%s"\n' "$tool" "$work/calls" >"$work/fake-bin/$tool"
  chmod +x "$work/fake-bin/$tool"
done
script_calls() {
  local script=$1
  shift
  rm -f "$work/calls"
  touch "$work/calls"
  sed "s|/run/systemd/system|$work/run-systemd|" "$work/control/$script" >"$work/script"
  env -u DPKG_ROOT PATH="$work/fake-bin:$PATH" sh "$work/script" "$@" ||
    fail "$script $* failed"
  cat "$work/calls"
}
reload="systemctl --system daemon-reload"
[ "$(script_calls postinst configure)" = "$reload" ] || fail "installing does not reload systemd"
[ "$(script_calls postinst configure 1.0.0-1)" = "$reload" ] || fail "upgrading does not reload systemd"
[ "$(script_calls prerm remove)" = "deb-systemd-invoke stop tallyup@*.timer tallyup@*.service" ] ||
  fail "removing does not stop the boards' timers and runs"
[ -z "$(script_calls prerm upgrade 1.0.0-2)" ] || fail "upgrading stops the boards' timers"
[ "$(script_calls postrm remove)" = "$reload" ] || fail "removing does not reload systemd"

echo "== manual pages"
# The sections in the order man-pages(7) gives; no word hyphenated, and the
# names and paths in bold or italics written with \- for their hyphens, so
# that no line breaks inside one; groff has nothing to say at 80 columns.
order="NAME SYNOPSIS DESCRIPTION OPTIONS EXIT STATUS ENVIRONMENT FILES VERSIONS EXAMPLES SEE ALSO"
for page in tallyup tallyup-dosbox; do
  file="$root/usr/share/man/man1/$page.1.gz"
  sections=$(zcat "$file" | sed -n 's/^\.SH //p' | tr -d '"' | paste -sd' ')
  [ "$sections" = "$order" ] || fail "$page(1) has the sections $sections"
  zcat "$file" | grep -qx '\.nh' || fail "$page(1) may hyphenate its words"
  plain=$(zcat "$file" | grep -E '^\.(B|I|BR|RB|IB|BI|IR|RI) ' | grep -E '[[:alnum:]]-[[:alnum:]]' || true)
  [ -z "$plain" ] || fail "$page(1) has a name with a breakable hyphen: $plain"
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$file" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$page(1) at 80 columns: $warnings"
done

echo "== the package's programs on the sample board"
"$build/make_sample_board" "$work/reference" >/dev/null
env -i TALLYUP_DRIVE="$work/reference" setsid -w "$build/tallyup" </dev/null >/dev/null 2>&1 ||
  fail "the built tallyup failed on the sample board"
"$build/make_sample_board" "$work/drive" >/dev/null
"$build/write_tail_writer" "$work/drive/vandor/qzdraw/qzcomp.com"
status=0
env -i PATH=/usr/bin:/bin TMPDIR="$work" TALLYUP_DRIVE="$work/drive" \
  COMSPEC="$root/usr/bin/tallyup-dosbox" setsid -w "$root/usr/bin/tallyup" \
  >"$work/run.out" 2>&1 </dev/null || status=$?
[ "$status" = 0 ] || fail "the package's tallyup ended with $status: $(cat "$work/run.out")"
# The sample board's one area without a file list is named, and nothing else.
skipped="tallyup: warning: skipped the file list $work/drive/vandor/files/sysop.mdb: no such file (DOS error 2)"
[ "$(cat "$work/run.out")" = "$skipped" ] || fail "the package's tallyup wrote: $(cat "$work/run.out")"
for bulletin in tallyup.ans tallyup.asc tallyup.tqz; do
  cmp -s "$work/drive/vandor/english/graphics/$bulletin" \
    "$work/reference/vandor/english/graphics/$bulletin" ||
    fail "the package's tallyup wrote another $bulletin than the built one"
done
[ "$(cat "$work/drive/QZTAIL.TXT" 2>/dev/null)" = $' \\vandor\\english\\graphics\\tallyup\r' ] ||
  fail "the compiler did not run in DOSBox"
[ ! -e "$work/drive/vandor/qzdraw/tallyup.bat" ] || fail "the batch file is left"

echo "== dpkg --root (a throw-away root)"
# Installed, upgraded from this build to a later one (the same files and
# scripts at a higher version), removed and purged; on purge the timers the
# sysop enabled go too.
admin="$work/dpkg-root/var/lib/dpkg"
mkdir -p "$admin/info" "$admin/updates" "$admin/triggers"
touch "$admin/status" "$admin/available"
dpkg_root() {
  dpkg --root="$work/dpkg-root" --force-depends --force-not-root --force-script-chrootless \
    --log=/dev/null "$@" >"$work/dpkg.log" 2>&1 || fail "dpkg $*: $(tail -5 "$work/dpkg.log")"
}
installed_version() {
  dpkg-query --admindir="$admin" -W -f '${Version} ${db:Status-Abbrev}' tallyup
}
dpkg_root -i "$deb"
for file in $expected_files; do
  [ -f "$work/dpkg-root/$file" ] || fail "dpkg did not install /$file"
done
[ "$(installed_version)" = "$version ii " ] || fail "installed: $(installed_version)"
later="$version+later1"
dpkg-deb -R "$deb" "$work/later"
sed -i "s/^Version: .*/Version: $later/" "$work/later/DEBIAN/control"
dpkg-deb --root-owner-group -b "$work/later" "$work/later.deb" >/dev/null
dpkg_root -i "$work/later.deb"
[ "$(installed_version)" = "$later ii " ] || fail "after the upgrade: $(installed_version)"
wants="$work/dpkg-root/etc/systemd/system/timers.target.wants"
mkdir -p "$wants"
ln -s "/${units}/tallyup@.timer" "$wants/tallyup@bbs.timer"
dpkg_root -r tallyup
[ ! -e "$work/dpkg-root/usr/bin/tallyup" ] || fail "removal left /usr/bin/tallyup"
[ -L "$wants/tallyup@bbs.timer" ] || fail "removal took away the board's timer link"
dpkg_root --purge tallyup
[ ! -L "$wants/tallyup@bbs.timer" ] || fail "purge left the board's timer link"
rmdir "$wants" "$work/dpkg-root/etc/systemd/system" "$work/dpkg-root/etc/systemd" "$work/dpkg-root/etc"
left=$(cd "$work/dpkg-root" && find . -mindepth 1 -not -path './var*' | sort)
[ -z "$left" ] || fail "left after purge: $left"

echo "== a second build in another folder"
# The same tarball and debian/, the same commit time, elsewhere and later,
# without the unit tests: the same binary package.
other="$work/another/place"
mkdir -p "$other"
sleep 1
build_package "$source_dir" "$work/tarball" "$other" nocheck ||
  fail "the second build failed: $(tail -5 "$other/build.log")"
cmp "$deb" "$other/$(basename "$deb")" || fail "the second build's package differs from the first"
echo "ok"
