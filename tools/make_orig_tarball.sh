#!/usr/bin/env bash
# Writes the upstream tarball the Debian package is built from,
# OUT-DIR/tallyup_VERSION.orig.tar.xz (VERSION from CMakeLists.txt), of the
# files git tracks as they stand in the work tree, without debian/, under the
# folder tallyup-VERSION/. On a clean checkout of a release this is
# `git archive` of that commit; the same files give the same bytes (names
# sorted, times the last commit's, no owner).
# Then, in OUT-DIR: tar -xf tallyup_VERSION.orig.tar.xz, copy debian/ into
# tallyup-VERSION/ and run dpkg-buildpackage -us -uc there.
# Usage: tools/make_orig_tarball.sh OUT-DIR
set -euo pipefail
out=${1:?usage: tools/make_orig_tarball.sh OUT-DIR}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
version=$(sed -n 's/^project(tallyup VERSION \([0-9.]*\)$/\1/p' "$source_dir/CMakeLists.txt")
[ -n "$version" ] || { echo "$0: no version in CMakeLists.txt" >&2; exit 1; }
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$source_dir" log -1 --format=%ct)}
mkdir -p "$out"
tarball="$(cd "$out" && pwd)/tallyup_$version.orig.tar.xz"
# Files deleted in the work tree but not yet in git are left out.
(cd "$source_dir" && git ls-files -z -- . ':!:debian' |
  while IFS= read -r -d '' name; do [ -e "$name" ] && printf '%s\0' "$name"; done |
  tar --null -T - --sort=name --mtime="@$epoch" --owner=0 --group=0 --numeric-owner \
    --mode='go-w' --transform="s|^|tallyup-$version/|" -cf - |
  xz -9 -T1 >"$tarball")
echo "$tarball"
