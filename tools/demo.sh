#!/usr/bin/env bash
# Installs what it needs where it is missing (tools/install_needs.sh), builds
# tallyup, writes the bundled sample board into ./demo-drive, runs
# tallyup on it in this terminal, then shows the plain bulletin it wrote.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install_needs.sh demo
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target tallyup make_sample_board >/dev/null
rm -rf demo-drive
build/make_sample_board demo-drive
status=0
TALLYUP_DRIVE="$PWD/demo-drive" build/tallyup || status=$?
echo
echo "tallyup ended with exit code $status"
echo "(The demo sets no COMSPEC, so the screen script is not compiled: the lines above"
echo "from tallyup say so, as they would tell a nightly job.)"

graphics=demo-drive/vandor/english/graphics
if [ -f "$graphics/tallyup.asc" ]; then
  echo
  echo "The plain bulletin, $graphics/tallyup.asc (code page 437, shown in UTF-8):"
  echo
  iconv -f CP437 -t UTF-8 "$graphics/tallyup.asc" | tr -d '\r'
fi
echo
echo "The bulletins tallyup wrote:"
for file in tallyup.ans tallyup.asc tallyup.tqz; do
  if [ -f "$graphics/$file" ]; then
    echo "  $graphics/$file ($(wc -c <"$graphics/$file") bytes)"
  else
    echo "  $graphics/$file (not written)"
  fi
done
echo "Show the colour one with: iconv -f CP437 -t UTF-8 $graphics/tallyup.ans"
