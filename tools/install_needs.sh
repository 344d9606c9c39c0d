#!/usr/bin/env bash
# Installs the Debian or Ubuntu packages that a profile needs where they are
# missing: with apt-get as root, or through sudo; where it can do neither, it
# stops at once with the apt-get line to run as root.
# Usage: tools/install_needs.sh tests|demo
set -euo pipefail
profile=${1:?usage: tools/install_needs.sh tests|demo}

# One package a line: its name, the profiles that need it, and how to tell it
# is there (a command on the PATH, a file, or a file pattern).
needs='
cmake                       tests demo  command cmake
ninja-build                 tests demo  command ninja
g++                         tests demo  command g++
libncurses-dev              tests demo  file /usr/include/term.h
libansilove-dev             tests demo  file /usr/include/ansilove.h
tmux                        tests       command tmux
ansilove                    tests       command ansilove
chromium                    tests       command chromium
libpng-dev                  tests       file /usr/include/png.h
libgtest-dev                tests       file /usr/include/gtest/gtest.h
g++-mingw-w64-x86-64-posix  tests       command x86_64-w64-mingw32-g++-posix
wine                        tests       command wine
wine64                      tests       file /usr/lib/wine/wine64
dosbox                      tests       command dosbox
dpkg-dev                    tests       command dpkg-shlibdeps
file                        tests       command file
clang                       tests       command clang++
lintian                     tests       command lintian
debhelper                   tests       command dh
devscripts                  tests       command hardening-check
pkgconf                     tests       command pkgconf
systemd                     tests       command systemd-analyze
strace                      tests       command strace
g++-i686-linux-gnu          tests       command i686-linux-gnu-g++
g++-s390x-linux-gnu         tests       command s390x-linux-gnu-g++
g++-arm-linux-gnueabihf     tests       command arm-linux-gnueabihf-g++
qemu-user                   tests       command qemu-s390x
libc6-i386                  tests       file /lib/ld-linux.so.2
'

# The fuzzers' runtime: a package of its own on some releases, named for
# clang's major version (libclang-rt-14-dev), part of clang's on others.
fuzzer_runtime=/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a
runtime_package() {
  local major
  major=$(clang++ --version 2>/dev/null | sed -n 's/.*clang version \([0-9]*\)\..*/\1/p' | head -1)
  [ -n "$major" ] ||
    major=$(apt-cache depends clang 2>/dev/null | sed -n 's/^ *Depends: clang-\([0-9]*\)$/\1/p' | head -1)
  [ -n "$major" ] && apt-cache show "libclang-rt-$major-dev" >/dev/null 2>&1 &&
    echo "libclang-rt-$major-dev"
  return 0
}

missing=()
while read -r package rest; do
  [ -n "$package" ] || continue
  read -r -a words <<<"$rest"
  count=${#words[@]}
  kind=${words[count - 2]}
  what=${words[count - 1]}
  wanted=no
  for word in "${words[@]:0:count-2}"; do [ "$word" = "$profile" ] && wanted=yes; done
  [ "$wanted" = yes ] || continue
  case $kind in
    command) command -v "$what" >/dev/null 2>&1 && continue ;;
    file) [ -e "$what" ] && continue ;;
    glob) compgen -G "$what" >/dev/null && continue ;;
  esac
  missing+=("$package")
done <<<"$needs"

need_runtime=no
[ "$profile" = tests ] && ! compgen -G "$fuzzer_runtime" >/dev/null && need_runtime=yes
[ ${#missing[@]} -gt 0 ] || [ "$need_runtime" = yes ] || exit 0

if [ "$EUID" = 0 ]; then
  as_root=(env)
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo env)
else
  [ "$need_runtime" = yes ] && missing+=($(runtime_package))
  echo "$0: these packages are missing; as root, run:" >&2
  echo "  apt-get install -y --no-install-recommends ${missing[*]}" >&2
  exit 1
fi
# Another apt run (an unattended upgrade, a second checkout's suite) holds the
# lock for a while: wait for it rather than fail.
apt_get=("${as_root[@]}" DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900)
"${apt_get[@]}" update
[ "$need_runtime" = yes ] && missing+=($(runtime_package))
echo "== installing ${missing[*]}"
"${apt_get[@]}" install -y --no-install-recommends "${missing[@]}"
