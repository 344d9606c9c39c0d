# Sourced by the package tests: builds the Debian package of the source tree
# as a maintainer would, from a clean tree (tools/make_orig_tarball.sh, the
# tarball unpacked, debian/ beside it, dpkg-buildpackage -us -uc), and
# unpacks its binary package, as dpkg would install it, into a folder of its
# own. The build is made once for each state of the tree and kept in
# BUILD/debian-package (the tests that need it run at once, and wait for one
# another's build).
# make_package BUILD SOURCE WORK: sets $package_dir to the folder holding
# the .changes, $changes, $deb and the build's log $package_log, $root to
# the unpacked files and $unit_dir to the folder in $root holding the units.
make_package() {
  local build=$1 source_dir=$2 work=$3 lock stamp
  package_dir="$build/debian-package"
  mkdir -p "$package_dir"
  exec {lock}>"$build/debian-package.lock"
  flock "$lock"
  "$source_dir/tools/make_orig_tarball.sh" "$work/tarball" >/dev/null
  stamp=$( (cd "$work/tarball" && sha256sum ./*.orig.tar.xz) &&
    (cd "$source_dir" && git ls-files -z debian | xargs -0 sha256sum) )
  if [ "$stamp" != "$(cat "$package_dir/stamp" 2>/dev/null)" ]; then
    rm -rf "${package_dir:?}"/*
    build_package "$source_dir" "$work/tarball" "$package_dir" ||
      { flock -u "$lock"; echo "FAIL: dpkg-buildpackage: $(tail -5 "$package_dir/build.log")" >&2; exit 1; }
    echo "$stamp" >"$package_dir/stamp"
  fi
  flock -u "$lock"
  changes=$(ls "$package_dir"/tallyup_*.changes)
  deb=$(ls "$package_dir"/tallyup_*_*.deb)
  package_log="$package_dir/build.log"
  root="$work/root"
  mkdir -p "$root"
  dpkg-deb -x "$deb" "$root"
  unit_dir=$(dirname "$(find "$root" -name 'tallyup@.service')")
}

# build_package SOURCE TARBALL-DIR OUT [DEB_BUILD_OPTIONS]: the tarball in
# TARBALL-DIR unpacked in OUT with SOURCE's debian/, and built there; the log
# is OUT/build.log.
build_package() {
  local source_dir=$1 tarball_dir=$2 out=$3 options=${4:-}
  local tarball
  tarball=$(ls "$tarball_dir"/tallyup_*.orig.tar.xz)
  cp "$tarball" "$out/"
  tar -xf "$tarball" -C "$out"
  local tree
  tree=$(ls -d "$out"/tallyup-*/)
  (cd "$source_dir" && git ls-files -z debian | tar --null -T - -cf -) | tar -xf - -C "$tree"
  (cd "$tree" && DEB_BUILD_OPTIONS="parallel=4 $options" dpkg-buildpackage -us -uc) \
    >"$out/build.log" 2>&1
}
