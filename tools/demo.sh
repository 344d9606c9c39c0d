#!/usr/bin/env bash
# Builds tallyup, writes the bundled sample board into ./demo-drive and runs
# tallyup on it in this terminal.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target tallyup make_sample_board >/dev/null
rm -rf demo-drive
build/make_sample_board demo-drive
status=0
TALLYUP_DRIVE="$PWD/demo-drive" build/tallyup || status=$?
echo
echo "tallyup ended with exit code $status"
