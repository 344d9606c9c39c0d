#!/usr/bin/env bash
# Builds tallyup for other Linux hosts with the Debian cross compilers (32-bit
# x86, big-endian s390x, 32-bit ARM) and runs the end-to-end suite's board
# cases against each binary, all hosts at once: natively where this machine
# can run the binary, else under qemu-user. The tests are the native build's,
# told which binary to start (TALLYUP_TEST_BINARY) and through what
# (TALLYUP_TEST_RUNNER).
#   tools/run_foreign_hosts.sh [native build directory, default build]
set -euo pipefail
cd "$(dirname "$0")/.."
native=${1:-build}

# The cases that compare bulletins byte for byte or check the run's files and
# exit codes, and need no terminal, no tracing and no preloaded library, so
# they run the same through qemu-user. (qemu-user hands the program its
# environment in reverse order, so the interpreter-environment case stays out.)
cases='BulletinRun.*:NamesInBulletins.*:RandomBoards.*:RunDriver.*:HostData.*:CompileStep.*'
cases+=':BulletinFailures.*:ClosedStreams.*:LargeFiles.AFileListAndAUserFilePast4GiB*'
# name, target triple, emulator
hosts=(i686:i686-linux-gnu:qemu-i386 s390x:s390x-linux-gnu:qemu-s390x
  armhf:arm-linux-gnueabihf:qemu-arm)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/drive"
for host in "${hosts[@]}"; do
  IFS=: read -r name triple emulator <<<"$host"
  echo "== build-$name (tallyup for $triple)"
  cmake -S . -B "build-$name" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTALLYUP_TESTS=OFF \
    --no-warn-unused-cli -DCMAKE_TOOLCHAIN_FILE="cmake/linux-$name.cmake" >/dev/null
  cmake --build "build-$name" --target tallyup -j "${TALLYUP_TEST_JOBS:-$(nproc)}"
done

pids=()
for host in "${hosts[@]}"; do
  IFS=: read -r name triple emulator <<<"$host"
  binary=$PWD/build-$name/tallyup
  # On an empty drive the program ends with 1 (no area list) where this
  # machine can run it; without a terminal, so it draws on no one's screen.
  # Started by bash's exec, which refuses a binary the kernel cannot run
  # (126): env's execvp would hand it to /bin/sh as a script, which then ran
  # the program's bytes as commands in this folder (a redirection among them
  # left a file named by whatever bytes followed it).
  status=0
  (cd "$work" && setsid -w env -i TALLYUP_DRIVE="$work/drive" bash -c 'exec "$0"' "$binary" \
    </dev/null >/dev/null 2>&1) || status=$?
  # (Debian's amd64 kernels run 32-bit x86 programs, given libc6-i386; the
  # qemu-i386 of qemu-user 7.2 cannot fork on today's kernels, so a machine
  # that cannot run them needs a newer qemu-user.)
  runner=""
  [ "$status" = 1 ] || runner="$emulator -L /usr/$triple"
  echo "== $name: ${runner:-natively}"
  TALLYUP_TEST_BINARY=$binary TALLYUP_TEST_RUNNER=$runner \
    "$native/e2e_tests" --gtest_filter="$cases" --gtest_brief=1 >"$work/$name.log" 2>&1 &
  pids+=("$!:$name")
done

failed=0
for entry in "${pids[@]}"; do
  if wait "${entry%%:*}"; then
    grep -a -e '^\[  PASSED  \]' -e '^\[  SKIPPED \] [0-9]' "$work/${entry#*:}.log" |
      sed "s/^/${entry#*:}: /"
  else
    echo "== ${entry#*:} FAILED" >&2
    cat "$work/${entry#*:}.log" >&2
    failed=1
  fi
done
exit "$failed"
