#!/usr/bin/env bash
# The Debian package (cpack -G DEB) as Debian's tools see it, without
# touching this machine's own package database: lintian finds no tag at all
# at its most demanding; it holds exactly the programs, their
# manual pages, the units, the copyright file, the changelog and the
# examples, at the version the programs give; its programs run the sample
# board as cron would (the compile step through DOSBox included); dpkg
# installs and purges it cleanly in a throw-away root; and a second build of
# the same sources in another folder, later, gives the same bytes.
# Usage: package_test.sh BUILD-DIR SOURCE-DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
source "$source_dir/tests/install/package_root.sh"
work=$(mktemp -d)
# (The lock files that the runs left for its boards go with them.)
trap '"$build/remove_board_locks" "$work"; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v lintian >/dev/null || fail "lintian is missing (tools/install_needs.sh tests)"

expected_files="usr/bin/tallyup
usr/bin/tallyup-dosbox
usr/lib/systemd/system/tallyup@.service
usr/lib/systemd/system/tallyup@.timer
usr/share/doc/tallyup/changelog.gz
usr/share/doc/tallyup/copyright
usr/share/doc/tallyup/examples/board.conf
usr/share/doc/tallyup/examples/crontab
usr/share/doc/tallyup/examples/user-and-drive.conf
usr/share/man/man1/tallyup-dosbox.1.gz
usr/share/man/man1/tallyup.1.gz"

echo "== cpack -G DEB"
make_package "$build" "$work"
listed=$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '/$' | sed 's|^\./||' | sort)
[ "$listed" = "$expected_files" ] || fail "the package holds other files:
$listed"
[ "$(dpkg-deb -f "$deb" Recommends)" = dosbox ] || fail "dosbox is not recommended"
version=$(dpkg-deb -f "$deb" Version)
[ "$("$root/usr/bin/tallyup-dosbox" --version)" = "tallyup-dosbox $version" ] ||
  fail "the package is $version, its bridge says: $("$root/usr/bin/tallyup-dosbox" --version)"
grep -qx 'License: MIT' "$root/usr/share/doc/tallyup/copyright" || fail "no MIT licence in copyright"

echo "== lintian -EvIL +pedantic"
status=0
# (lintian leaves a cache file in its TMPDIR: the work folder takes it.)
TMPDIR="$work" lintian -EvIL +pedantic --fail-on error,warning,info,pedantic,experimental \
  "$deb" >"$work/lintian" 2>&1 || status=$?
# Any tag at all (error, warning, information, pedantic, experimental,
# classification, overridden, masked) fails: the package promises none.
tags=$(grep -E '^[A-Z]: ' "$work/lintian" | grep -v '^N: ' || true)
[ "$status" = 0 ] && [ -z "$tags" ] ||
  fail "lintian (status $status): $(grep -v 'running with root' "$work/lintian")"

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
admin="$work/dpkg-root/var/lib/dpkg"
mkdir -p "$admin/info" "$admin/updates" "$admin/triggers"
touch "$admin/status" "$admin/available"
dpkg_root() {
  dpkg --root="$work/dpkg-root" --force-depends --force-not-root --force-script-chrootless \
    --log=/dev/null "$@" >"$work/dpkg.log" 2>&1 || fail "dpkg $*: $(tail -5 "$work/dpkg.log")"
}
dpkg_root -i "$deb"
for file in $expected_files; do
  [ -f "$work/dpkg-root/$file" ] || fail "dpkg did not install /$file"
done
dpkg_root --purge tallyup
left=$(cd "$work/dpkg-root" && find . -mindepth 1 -not -path './var*' | sort)
[ -z "$left" ] || fail "left after purge: $left"

echo "== a second build in another folder"
# The same sources (the files git tracks, as they are now), the same
# settings and the same commit time, elsewhere and later.
other="$work/another/place/tallyup"
mkdir -p "$other"
(cd "$source_dir" && git ls-files -z | tar --null -T - -cf -) | tar -xf - -C "$other"
epoch=$(sed -n 's/^set(ENV{SOURCE_DATE_EPOCH} \([0-9]*\))$/\1/p' "$build/cpack_project_config.cmake")
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")
sleep 1
SOURCE_DATE_EPOCH=$epoch cmake -S "$other" -B "$other/out" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" \
  -DTALLYUP_TESTS=OFF >"$work/rebuild.log" 2>&1 &&
  cmake --build "$other/out" --target tallyup tallyup-dosbox >>"$work/rebuild.log" 2>&1 ||
  fail "the second build failed: $(tail -5 "$work/rebuild.log")"
mkdir "$work/second"
make_package "$other/out" "$work/second"
cmp "$deb" "$work/second/package/$(basename "$deb")" ||
  fail "the second build's package differs from the first"
echo "ok"
