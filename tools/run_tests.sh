#!/usr/bin/env bash
# Installs what the suite needs where it is missing (tools/install_needs.sh),
# then builds and runs the whole test suite, stage by stage: the Windows
# program (cross-compiled) and its zip, then a normal build, whose tests
# include the Windows program's run under wine and the packages' checks,
# then a build with the address and undefined-behaviour sanitizers, then the
# program for other Linux hosts (tools/run_foreign_hosts.sh), then the
# fuzzers. Every stage runs, whichever failed before it. At the end it checks
# that the suite left the machine as it found it: no package installed or
# removed, nothing new in the temporary folders (/tmp, /var/tmp, /dev/shm,
# the tests' TMPDIR), in the lock folder (/run/lock, where earlier versions
# kept a board's lock), in the tmux socket folder, in wine's server folder, in the
# session's runtime folder, and no DOSBox or wine folder in the home folder. It ends with a table of the stages
# (passed, failed or skipped, the counts, the failing tests' names) and the
# reason of each test that skipped, and exits with 1 when any stage failed.
#
# As root the suite gets a /tmp, a /var/tmp, a /dev/shm and a /run/lock of its own
# (tmpfs, in a mount namespace; a checkout under /tmp or /var/tmp is carried
# over); the /tmp is also its TMPDIR. What is left there is the suite's own, whatever else runs on
# the machine meanwhile, and the machine's folders never see it. Otherwise
# TMPDIR is build-tmp/, and the folders the suite shares with other users
# are compared for the entries this user owns.
#
# TALLYUP_TEST_JOBS sets how many builds and tests run at once (default: as
# many as the machine has processors).
set -uo pipefail
script="$(cd "$(dirname "$0")" && pwd)/$(basename "$0")"
cd "$(dirname "$script")/.."
jobs=${TALLYUP_TEST_JOBS:-$(nproc)}

if [ -z "${TALLYUP_SUITE_NEEDS:-}" ]; then
  echo "== needs (tools/install_needs.sh tests)"
  TALLYUP_SUITE_NEEDS=0
  tools/install_needs.sh tests || TALLYUP_SUITE_NEEDS=$?
  export TALLYUP_SUITE_NEEDS
fi

# As root: a /run/lock, a /tmp, a /var/tmp and a /dev/shm of the suite's own
# (another suite running meanwhile then leaves nothing in them either). A checkout
# that lies under /tmp or /var/tmp is carried over into the new one, at the
# same path.
if [ "$(id -u)" = 0 ] && [ -z "${TALLYUP_SUITE_PRIVATE:-}" ] && unshare --mount true 2>/dev/null; then
  checkout=""
  case "$(pwd -P)/" in /tmp/* | /var/tmp/*) checkout=$(pwd -P) ;; esac
  exec unshare --mount --propagation private \
    env TALLYUP_SUITE_PRIVATE="/run/lock /tmp /var/tmp /dev/shm" TALLYUP_SUITE_CHECKOUT="$checkout" bash -c \
    'set -e
     mkdir -p /run/lock
     mount -t tmpfs -o mode=1777 suite-private /run/lock
     if [ -n "$TALLYUP_SUITE_CHECKOUT" ]; then
       mkdir /run/lock/.checkout
       mount --rbind "$TALLYUP_SUITE_CHECKOUT" /run/lock/.checkout
     fi
     mount -t tmpfs -o mode=1777 suite-private /tmp
     mount -t tmpfs -o mode=1777 suite-private /var/tmp
     mkdir -p /dev/shm
     mount -t tmpfs -o mode=1777 suite-private /dev/shm
     if [ -n "$TALLYUP_SUITE_CHECKOUT" ]; then
       mkdir -p "$TALLYUP_SUITE_CHECKOUT"
       mount --move /run/lock/.checkout "$TALLYUP_SUITE_CHECKOUT"
       rmdir /run/lock/.checkout
     fi
     exec "$0" "$@"' "$script" "$@"
fi
private=${TALLYUP_SUITE_PRIVATE:-}
if [ -n "$private" ]; then
  export TMPDIR=/tmp
else
  export TMPDIR="$PWD/build-tmp"
  rm -rf "$TMPDIR" && mkdir "$TMPDIR"
fi

# What the machine holds before the suite runs: the packages, and the
# entries of every place outside the tests' own folders that the programs
# under test, DOSBox, wine or tmux may write to (a per-owner folder in the
# lock folder included). In a folder the suite shares with other users, only
# this user's entries count.
tmux_folder="${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)"
wine_folder="/tmp/.wine-$(id -u)"
entries() {
  local folder=$1 depth=$2 owner=()
  [ -d "$folder" ] || return 0
  [[ " $private " == *" $folder "* ]] || owner=(-user "$(id -u)")
  find "$folder" -mindepth 1 -maxdepth "$depth" "${owner[@]}" 2>/dev/null
}
state() {
  dpkg-query -W -f '${Package} ${Version} ${Status}\n' 2>/dev/null | sed 's/^/package /'
  for folder in /tmp /var/tmp /dev/shm "$tmux_folder" "$wine_folder" "$TMPDIR" \
    "${XDG_RUNTIME_DIR:-}"; do
    [ -n "$folder" ] && entries "$folder" 1
  done
  entries /run/lock 2
  # DOSBox's settings folder and wine's default prefix in the home folder
  # (the bridge gives DOSBox a home of its own, the wine tests give wine one;
  # the rest of a home others may write to meanwhile).
  for name in .dosbox .wine; do [ -e "$HOME/$name" ] && echo "$HOME/$name"; done
  return 0
}
before=$(state | sort -u)

# One row a stage: name, result, passed, failed, skipped, seconds, the
# failing tests' names; and the reasons of the tests that skipped.
rows=()
skip_reasons=""
failed_stages=0
row() {
  rows+=("$1|$2|$3|$4|$5|$6|${7:-}")
  [ "$2" = failed ] && failed_stages=$((failed_stages + 1))
  return 0
}
now() { date +%s; }

row needs "$([ "$TALLYUP_SUITE_NEEDS" = 0 ] && echo passed || echo failed)" - - - 0 \
  "$([ "$TALLYUP_SUITE_NEEDS" = 0 ] || echo "tools/install_needs.sh ended with $TALLYUP_SUITE_NEEDS")"

echo "== build-win (tallyup.exe and the Windows zip)"
started=$(now)
windows_exe="" windows_zip="" stand_in=""
if (
  set -e
  cmake -S . -B build-win -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake >/dev/null
  cmake --build build-win -j "$jobs"
  (cd build-win && cpack -G ZIP >/dev/null)
  # The wine tests run the exes from the zip (the stand-in DOSBox.exe they
  # use is the build's own: it is for the tests only).
  rm -rf build-win/from-zip && mkdir build-win/from-zip
  zip=$(ls "$PWD"/build-win/tallyup-*-windows-x86_64.zip)
  (cd build-win/from-zip && cmake -E tar xf "$zip" tallyup.exe tallyup-dosbox.exe)
); then
  windows_zip=$(ls "$PWD"/build-win/tallyup-*-windows-x86_64.zip)
  windows_exe="$PWD/build-win/from-zip/tallyup.exe"
  stand_in="$PWD/build-win/DOSBox.exe"
  row build-win passed - - - $(($(now) - started))
else
  row build-win failed - - - $(($(now) - started)) "(the build; the wine tests do not run)"
fi

# The counts of a ctest run's log: "passed failed skipped", then the names of
# the tests that failed (with the Google tests in them that failed), one line.
ctest_counts() {
  awk '
    /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: / {
      name = $4; current = ""
      if ($0 ~ / Passed +[0-9.]+ sec$/) passed++
      else if ($0 ~ /\*\*\*Skipped/) skipped++
      else { failed++; order[failed] = name; current = name }
      next
    }
    current != "" && /^\[  FAILED  \] [A-Za-z_]/ {
      inner = $4
      if (!((current, inner) in seen)) { seen[current, inner] = 1; inside[current] = inside[current] (inside[current] == "" ? "" : " ") inner }
    }
    END {
      printf "%d %d %d", passed, failed, skipped
      for (i = 1; i <= failed; i++) {
        n = order[i]
        printf "%s%s%s", (i == 1 ? " " : ", "), n, (inside[n] == "" ? "" : " (" inside[n] ")")
      }
      print ""
    }' "$1"
}

# Each skipped test's reason, from ctest's full log: "name: reason" a line
# (a script's "SKIP: " line, or the line after a Google test's "Skipped").
ctest_skip_reasons() {
  local skipped
  skipped=$(sed -n 's/^ *[0-9]*\/[0-9]* Test *#[0-9]*: \([^ ]*\) .*\*\*\*Skipped.*/\1/p' "$1")
  [ -n "$skipped" ] || return 0
  SKIPPED=$skipped awk -v stage="$3" '
    BEGIN { n = split(ENVIRON["SKIPPED"], names, "\n"); for (i = 1; i <= n; i++) wanted[names[i]] = 1 }
    /^[0-9]+\/[0-9]+ Testing: / { name = $3; next_line = 0; next }
    !(name in wanted) || (name in reason) { next }
    next_line { reason[name] = $0; next_line = 0; next }
    /^SKIP: / { reason[name] = substr($0, 7); next }
    /: Skipped$/ { next_line = 1 }
    END { for (i = 1; i <= n; i++) printf "%s: %s: %s\n", stage, names[i], (names[i] in reason ? reason[names[i]] : "(no reason given)") }
  ' "$2"
}

for variant in build:OFF build-asan:ON; do
  dir=${variant%%:*}
  sanitize=${variant##*:}
  exe="" zip=""
  [ "$sanitize" = OFF ] && exe=$windows_exe zip=$windows_zip
  echo "== $dir (sanitizers $sanitize)"
  started=$(now)
  if ! (
    set -e
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALLYUP_SANITIZE="$sanitize" \
      -DTALLYUP_WINDOWS_EXE="$exe" -DTALLYUP_WINDOWS_ZIP="$zip" \
      -DTALLYUP_WINDOWS_STAND_IN="$stand_in" >/dev/null
    cmake --build "$dir" -j "$jobs"
  ); then
    row "$dir" failed - - - $(($(now) - started)) "(the build)"
    continue
  fi
  status=0
  (cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 900) 2>&1 | tee "$dir/ctest.log" ||
    status=$?
  read -r passed failed skipped names <<<"$(ctest_counts "$dir/ctest.log")"
  skip_reasons+=$(ctest_skip_reasons "$dir/ctest.log" "$dir/Testing/Temporary/LastTest.log" "$dir")$'\n'
  if [ "$status" = 0 ] && [ "$failed" = 0 ]; then
    row "$dir" passed "$passed" 0 "$skipped" $(($(now) - started))
  else
    row "$dir" failed "$passed" "$failed" "$skipped" $(($(now) - started)) "${names:-(ctest ended with $status)}"
  fi
done

# tallyup for 32-bit x86, big-endian and 32-bit ARM hosts, checked by the
# normal build's end-to-end tests.
started=$(now)
mkdir -p build
status=0
TALLYUP_TEST_JOBS=$jobs tools/run_foreign_hosts.sh build 2>&1 | tee build/foreign-hosts.log ||
  status=$?
passed=$(sed -n 's/^[a-z0-9]*: \[  PASSED  \] \([0-9]*\) tests\?\.$/\1/p' build/foreign-hosts.log |
  awk '{ n += $1 } END { print n + 0 }')
skipped=$(sed -n 's/^[a-z0-9]*: \[  SKIPPED \] \([0-9]*\) tests\?, .*/\1/p' build/foreign-hosts.log |
  awk '{ n += $1 } END { print n + 0 }')
names=$(sed -n 's/^\[  FAILED  \] \([A-Za-z_][^ ]*\)$/\1/p' build/foreign-hosts.log | sort -u | paste -sd' ')
hosts=$(sed -n 's/^== \([a-z0-9]*\) FAILED$/\1/p' build/foreign-hosts.log | paste -sd' ')
failed=$(echo $names | wc -w)
[ "$failed" != 0 ] || failed=$(echo $hosts | wc -w)
if [ "$status" = 0 ]; then
  row foreign-hosts passed "$passed" 0 "$skipped" $(($(now) - started))
else
  row foreign-hosts failed "$passed" "$failed" "$skipped" $(($(now) - started)) \
    "${hosts:+hosts $hosts: }${names:-(tools/run_foreign_hosts.sh ended with $status)}"
fi

# The fuzz targets, each for a bounded time.
started=$(now)
status=0
tools/run_fuzzers.sh 2>&1 | tee build/fuzzers.log || status=$?
passed=$(grep -c ': no finding in ' build/fuzzers.log)
names=$(sed -n 's/^\([a-z_]*\): FINDING .*/\1/p' build/fuzzers.log | paste -sd' ')
failed=$(grep -c ': FINDING ' build/fuzzers.log)
if [ "$status" = 0 ]; then
  row fuzzers passed "$passed" 0 - $(($(now) - started))
else
  row fuzzers failed "$passed" "$failed" - $(($(now) - started)) \
    "${names:-(tools/run_fuzzers.sh ended with $status)}"
fi

echo "== what the suite left behind"
after=$(state | sort -u)
new=$(comm -13 <(echo "$before") <(echo "$after"))
# (Other programs' temporaries may come and go meanwhile; packages may not.)
gone=$(comm -23 <(echo "$before") <(echo "$after") | grep '^package ' || true)
if [ -z "$new$gone" ]; then
  echo "nothing: no package, temporary, lock file, tmux socket, wine or DOSBox folder"
  row left-behind passed - - - 0
else
  echo "FAIL: the suite changed the machine:${new:+
new: $new}${gone:+
gone: $gone}" >&2
  row left-behind failed - "$(echo "$new$gone" | grep -c .)" - 0 "$(echo "$new" "$gone" | head -3 | paste -sd' ')"
fi
[ "$TMPDIR" = /tmp ] || rmdir "$TMPDIR" 2>/dev/null

echo "== stages"
printf '%-14s %-7s %7s %7s %8s %6s  %s\n' stage result passed failed skipped secs "failing"
for entry in "${rows[@]}"; do
  IFS='|' read -r name result passed failed skipped seconds names <<<"$entry"
  printf '%-14s %-7s %7s %7s %8s %6s  %s\n' "$name" "$result" "$passed" "$failed" "$skipped" \
    "$seconds" "$names"
done
reasons=$(echo "$skip_reasons" | grep . || true)
[ -z "$reasons" ] || echo "skipped, and why:"$'\n'"$(echo "$reasons" | sed 's/^/  /')"
[ "$failed_stages" = 0 ] || {
  echo "FAILED: $failed_stages of ${#rows[@]} stages" >&2
  exit 1
}
echo "all ${#rows[@]} stages passed"
