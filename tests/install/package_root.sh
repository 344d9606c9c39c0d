# Sourced by the package tests: makes the Debian package of the build in BUILD
# (cpack) and unpacks it, as dpkg would install it, into a folder of its own.
# make_package BUILD WORK: sets $deb to the package and $root to its files.
make_package() {
  local build=$1 work=$2
  (cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" \
    >"$work/cpack.log" 2>&1) || { echo "FAIL: cpack: $(tail -5 "$work/cpack.log")" >&2; exit 1; }
  deb=$(ls "$work"/package/tallyup_*.deb)
  root="$work/root"
  mkdir -p "$root"
  dpkg-deb -x "$deb" "$root"
}
