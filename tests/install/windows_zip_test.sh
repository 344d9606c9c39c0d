#!/usr/bin/env bash
# The Windows zip (cpack in the Windows build) holds exactly tallyup.exe and
# tallyup-dosbox.exe, each with its version resource, the Windows README and
# the licence as text with CR LF line ends, the nightly launcher and the
# PowerShell script that registers its task, and the Task Scheduler task in
# UTF-16 LE with its byte-order mark, which runs the launcher; its exes are
# the ones the wine tests run (the bridge beside tallyup.exe).
# Usage: windows_zip_test.sh ZIP EXE-THE-WINE-TESTS-RUN SOURCE-DIR
set -euo pipefail
zip=$1 exe=$2 source_dir=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
version=$(sed -n 's/^project(tallyup VERSION \([0-9.]*\)$/\1/p' "$source_dir/CMakeLists.txt")

listed=$(cmake -E tar tf "$zip" | sort)
[ "$listed" = "LICENSE.txt
README.txt
register-task.ps1
tallyup-dosbox.exe
tallyup-nightly.cmd
tallyup-task.xml
tallyup.exe" ] || fail "the zip holds other files:
$listed"
(cd "$work" && cmake -E tar xf "$zip")
cmp -s "$work/tallyup.exe" "$exe" || fail "the wine tests run another exe than the zip's"
cmp -s "$work/tallyup-dosbox.exe" "$(dirname "$exe")/tallyup-dosbox.exe" ||
  fail "the wine tests run another bridge than the zip's"

# The texts as their sources, with CR LF line ends (the README's version
# filled in).
windows=$source_dir/packaging/windows
for pair in "$windows/README.txt:README.txt" "$source_dir/LICENSE:LICENSE.txt" \
            "$windows/tallyup-nightly.cmd:tallyup-nightly.cmd" \
            "$windows/register-task.ps1:register-task.ps1"; do
  sed "s/@PROJECT_VERSION@/$version/; s/\$/\r/" "${pair%%:*}" | cmp -s - "$work/${pair##*:}" ||
    fail "${pair##*:} is not ${pair%%:*} with CR LF line ends"
done
[ "$(head -c 2 "$work/tallyup-task.xml" | od -An -tx1 | tr -d ' ')" = fffe ] ||
  fail "the task has no UTF-16 LE byte-order mark"
tail -c +3 "$work/tallyup-task.xml" | iconv -f UTF-16LE -t UTF-8 >"$work/task.xml" ||
  fail "the task is not UTF-16 LE"
sed 's/$/\r/' "$windows/tallyup-task.xml" | cmp -s - "$work/task.xml" ||
  fail "the task is not packaging/windows/tallyup-task.xml with CR LF line ends"

# The task runs the launcher in its folder; the launcher and the script
# register and run the same thing.
task=$(tr -d '\r' <"$work/task.xml")
grep -q '^<?xml version="1.0" encoding="UTF-16"?>$' <<<"$task" || fail "the task does not declare UTF-16"
grep -q '<Command>C:\\tallyup\\tallyup-nightly.cmd</Command>' <<<"$task" ||
  fail "the task starts another program than the launcher"
grep -q '<WorkingDirectory>C:\\tallyup</WorkingDirectory>' <<<"$task" ||
  fail "the task does not start in the launcher's folder"
launcher=$(tr -d '\r' <"$work/tallyup-nightly.cmd")
for line in 'set "TALLYUP_DRIVE=' 'set "COMSPEC=%HERE%tallyup-dosbox.exe"' \
            'set "TALLYUP_DOSBOX_CONF=' 'set "TALLYUP_STRICT=1"' 'rem set "TALLYUP_WEB_FOLDER=' \
            '"%HERE%tallyup.exe" >>"%LOG%" 2>&1' 'set "LOG=%HERE%tallyup-nightly.log"'; do
  grep -qF -- "$line" <<<"$launcher" || fail "the launcher has no line $line"
done
script=$(tr -d '\r' <"$work/register-task.ps1")
for line in "Join-Path \$Folder 'tallyup-nightly.cmd'" "-Daily -At '04:30'" 'Register-ScheduledTask'; do
  grep -qF -- "$line" <<<"$script" || fail "register-task.ps1 has no $line"
done
readme=$(tr -d '\r' <"$work/README.txt")
for line in 'C:\tallyup\' 'schtasks /Create /TN "tallyup" /XML "C:\tallyup\tallyup-task.xml"' \
            'schtasks /Run /TN "tallyup"' 'C:\tallyup\tallyup-nightly.log' 'register-task.ps1' \
            'DOSBox for Windows' 'tallyup-nightly.cmd' 'TALLYUP_DRIVE'; do
  grep -qF -- "$line" <<<"$readme" || fail "README.txt does not say $line"
done
[ "$(grep -c '' <<<"$readme")" -le 80 ] || fail "README.txt is not short"
# Non-ASCII text would be read in the ANSI code page by cmd.exe and
# PowerShell 5.
! LC_ALL=C grep -q '[^[:print:][:space:]]' "$work/tallyup-nightly.cmd" "$work/register-task.ps1" ||
  fail "the launcher or the script holds a letter outside ASCII"

# Each program's version resource: its name and the project's version, in
# the UTF-16 strings of its resources.
for program in tallyup tallyup-dosbox; do
  strings -el "$work/$program.exe" >"$work/$program.strings"
  for field in FileVersion ProductVersion; do
    grep -qx -A1 "$field" "$work/$program.strings" &&
      [ "$(grep -x -A1 "$field" "$work/$program.strings" | tail -1)" = "$version" ] ||
      fail "$program.exe has no $field $version"
  done
  grep -qx "$program.exe" "$work/$program.strings" || fail "$program.exe does not name itself"
done
echo "ok"
