#!/usr/bin/env bash
# The Windows zip (cpack in the Windows build) holds exactly tallyup.exe and
# tallyup-dosbox.exe, the README and the licence as text with CR LF line ends,
# and the Task Scheduler example, which starts tallyup on the board's drive;
# its exes are the ones the wine tests run (the bridge beside tallyup.exe).
# Usage: windows_zip_test.sh ZIP EXE-THE-WINE-TESTS-RUN SOURCE-DIR
set -euo pipefail
zip=$1 exe=$2 source_dir=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

listed=$(cmake -E tar tf "$zip" | sort)
[ "$listed" = "LICENSE.txt
README.txt
tallyup-dosbox.exe
tallyup-task.xml
tallyup.exe" ] || fail "the zip holds other files:
$listed"
(cd "$work" && cmake -E tar xf "$zip")
cmp -s "$work/tallyup.exe" "$exe" || fail "the wine tests run another exe than the zip's"
cmp -s "$work/tallyup-dosbox.exe" "$(dirname "$exe")/tallyup-dosbox.exe" ||
  fail "the wine tests run another bridge than the zip's"

for pair in README.md:README.txt LICENSE:LICENSE.txt packaging/windows/tallyup-task.xml:tallyup-task.xml; do
  sed 's/$/\r/' "$source_dir/${pair%%:*}" | cmp -s - "$work/${pair##*:}" ||
    fail "${pair##*:} is not ${pair%%:*} with CR LF line ends"
done
task="$work/tallyup-task.xml"
grep -q '<WorkingDirectory>C:\\</WorkingDirectory>' "$task" || fail "the task does not start in C:\\"
grep -q '<Command>C:\\tallyup\\tallyup.exe</Command>' "$task" || fail "the task starts another program"
grep -qF 'schtasks /Create /TN "tallyup" /XML "C:\tallyup\tallyup-task.xml"' "$work/README.txt" ||
  fail "the README does not show how to import the task"
echo "ok"
