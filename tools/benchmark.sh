#!/usr/bin/env bash
# Times tallyup on large generated boards against the floors of its work, run
# by hand (never by CI). Needs hyperfine, tmux, strace and python3; dosbox for
# the whole run through the bridge; wine for the Windows figures. Prints
# medians (and the best of the runs in turns), ratios, the system calls per
# area and the bytes sent to the terminal.
#   tools/benchmark.sh [BUILD_DIR] [WORK_DIR]
# BUILD_DIR holds tallyup, tallyup-dosbox, read_floor and make_sample_board
# (default build); build-win/tallyup.exe is timed under wine when it exists.
# TALLYUP may name another tallyup binary to time (a build of an earlier
# commit), TALLYUP_DOSBOX another bridge, TALLYUP_EXE another tallyup.exe; ONLY
# a few of the sections "headless case memory pane bytes bridge wine"; RUNS the
# runs per figure.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
work=$(realpath -m "${2:-/tmp/tallyup-bench}")
tallyup=$(realpath "${TALLYUP:-$build/tallyup}")
bridge=$(realpath -m "${TALLYUP_DOSBOX:-$build/tallyup-dosbox}")
windows_exe=$(realpath -m "${TALLYUP_EXE:-build-win/tallyup.exe}")
runs=${RUNS:-10}
mkdir -p "$work"

# ---------------------------------------------------------------- boards
board() {  # name areas files users
  [ -f "$work/$1/vandor/brixdata/filebase.dat" ] && return
  echo "building board $1 ($2 x $3 files, $4 users)"
  "$build/make_sample_board" "$work/$1" "$2" "$3" "$4"
}
board big 200 5000 20000
board big1 1 5000 20000
board small 1 100 100
board users200k 10 100 200000
board users2k 10 100 2000
board files50k 10 50000 2
board files500 10 500 2
[ -f "$work/sample/vandor/brixdata/filebase.dat" ] || "$build/make_sample_board" "$work/sample"

# 200 areas in a folder of 100,000 entries: once in exact case, once with
# every file list's name in capitals on the disk, once in mixed case.
case_board() {  # name upper
  [ -f "$work/$1/vandor/brixdata/filebase.dat" ] && return
  echo "building board $1 (200 areas among 100,000 entries)"
  "$build/make_sample_board" "$work/$1" 200 10 2
  (cd "$work/$1/vandor/files" && seq -f "filler%06g.txt" 1 99800 | xargs touch)
  case $2 in
    upper) (cd "$work/$1/vandor/files" && for f in area*.mdb; do mv "$f" "${f^^}"; done) ;;
    mixed) (cd "$work/$1/vandor/files" && for f in area*.mdb; do mv "$f" "${f^}"; done) ;;
  esac
}
case_board case_exact exact
case_board case_upper upper
case_board case_mixed mixed

# 1,000 records of each kind, and the same board with 10,000,000 of each
# (sparse files: their records are zeros and cost no disk).
if [ ! -f "$work/mem10m/vandor/brixdata/filebase.dat" ]; then
  echo "building boards mem1k and mem10m"
  "$build/make_sample_board" "$work/mem1k" 1 1000 1000
  "$build/make_sample_board" "$work/mem10m" 1 1000 1000
  truncate -s $((85 * 10000000)) "$work/mem10m/vandor/files/area0.mdb"
  truncate -s $((548 * 10000000)) "$work/mem10m/vandor/brixdata/brixuser.dat"
fi

# ---------------------------------------------------------------- helpers
want() { [[ " ${ONLY:-headless case memory pane bytes bridge wine} " == *" $1 "* ]]; }
median() {  # json file -> median seconds of the first command
  python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["results"][0]["median"])' "$1"
}
ms() { python3 -c 'import sys; print("%.1f ms" % (float(sys.argv[1]) * 1000))' "$1"; }
ratio() { python3 -c 'import sys; print("%.2f x" % (float(sys.argv[1]) / float(sys.argv[2])))' "$1" "$2"; }

headless() {  # name json command...
  local json=$work/$1.json
  shift
  hyperfine -N -w 2 -r "$runs" --style none --export-json "$json" "$*" >/dev/null 2>&1
  median "$json"
}
# Commands run in turns, one run of each a round after two rounds of
# warm-up, so that load on the machine changing meanwhile weighs on all
# alike; prints each command's median and best in seconds, in order.
in_turns() {  # name rounds command...
  local name=$1 rounds=$2
  shift 2
  hyperfine -N -w 2 -r 1 --style none "$@" >/dev/null 2>&1
  for ((round = 0; round < rounds; round++)); do
    hyperfine -N -r 1 --style none --export-json "$work/$name.$round.json" "$@" >/dev/null 2>&1
  done
  python3 -c 'import json,statistics,sys
rounds = [json.load(open("%s.%d.json" % (sys.argv[1], r)))["results"] for r in range(int(sys.argv[2]))]
times = [[r[c]["times"][0] for r in rounds] for c in range(len(rounds[0]))]
print(*(f(t) for t in times for f in (statistics.median, min)))' "$work/$name" "$rounds"
}
# The median over the rounds of in_turns of one command's time over
# another's in the same round: the steadiest ratio on a shared machine, where
# the load and the disk's waits drift between rounds more than within one.
round_ratio() {  # name rounds over under (0-based command numbers)
  python3 -c 'import json,statistics,sys
rounds = [json.load(open("%s.%d.json" % (sys.argv[1], r)))["results"] for r in range(int(sys.argv[2]))]
over, under = int(sys.argv[3]), int(sys.argv[4])
print("%.2f x" % statistics.median(r[over]["times"][0] / r[under]["times"][0] for r in rounds))' "$work/$1" "$2" "$3" "$4"
}
run_headless() {  # board -> median seconds of tallyup with no terminal
  headless "headless-$1" setsid -w env -u COMSPEC "TALLYUP_DRIVE=$work/$1" "$tallyup"
}

# The terminal the pane figures are for: today's usual one, in UTF-8.
pane_terminal="TERM=xterm-256color LANG=C.UTF-8"

# tallyup timed by hyperfine inside a detached 80 x 25 tmux pane: the
# program draws on that pane's terminal.
run_pane() {  # board -> median seconds
  local json=$work/pane-$1.json socket=$work/tmux-bench.socket
  rm -f "$json"
  tmux -S "$socket" new-session -d -x 80 -y 25 \
    "hyperfine -N -w 2 -r $runs --style none --export-json $json \
      'env -u COMSPEC $pane_terminal TALLYUP_DRIVE=$work/$1 $tallyup' >/dev/null 2>&1; \
     tmux -S $socket wait-for -S done"
  tmux -S "$socket" wait-for done
  tmux -S "$socket" kill-server 2>/dev/null || true
  rm -f "$socket"
  median "$json"
}

# Bytes one run sends to an 80 x 25 tmux pane, as tmux's pipe-pane sees them.
pane_bytes() {  # board -> bytes
  local out=$work/bytes-$1 socket=$work/tmux-bytes.socket
  rm -f "$out"
  tmux -S "$socket" new-session -d -x 80 -y 25 \
    "tmux -S $socket wait-for go; env -u COMSPEC $pane_terminal TALLYUP_DRIVE=$work/$1 $tallyup; \
     sleep 0.3; tmux -S $socket wait-for -S done"
  tmux -S "$socket" pipe-pane -o "cat > $out"
  tmux -S "$socket" wait-for -S go
  tmux -S "$socket" wait-for done
  tmux -S "$socket" kill-server 2>/dev/null || true
  rm -f "$socket"
  stat -c %s "$out"
}

# ---------------------------------------------------------------- headless
if want headless; then
echo
echo "== headless, 200 x 5,000 files + 20,000 users (median of $runs)"
# The floors start the way tallyup does (setsid and env before it), so the
# ratio is the program's own and not its start-up's.
# tallyup and the floors in turns: its ratio to the writing floor (the block
# reads, the three bulletins written whole and durably, the batch file) is
# the goal; the writes' waits for the disk make every figure of it noisy on a
# shared machine, hence the best of the runs beside the median.
floor_record=$(headless floor-record setsid -w env -u COMSPEC "$build/read_floor" "$work/big")
floors_and_tallyup() {  # board -> the in_turns figures of both floors and tallyup
  in_turns "headless-$1" "$runs" \
    "setsid -w env -u COMSPEC $build/read_floor $work/$1 65536" \
    "setsid -w env -u COMSPEC $build/read_floor $work/$1 65536 write" \
    "setsid -w env -u COMSPEC TALLYUP_DRIVE=$work/$1 $tallyup"
}
# The lines of one board's floors and tallyup beside them.
writing_floor_lines() {  # board block write write_best tallyup tallyup_best
  echo "read_floor, 64 KiB per read      $(ms "$2")"
  echo "read_floor, and the writes       $(ms "$3")   best $(ms "$4")"
  echo "tallyup                          $(ms "$5")   $(ratio "$5" "$3") the writing floor, best $(ratio "$6" "$4")"
  echo "  round by round                 $(round_ratio "headless-$1" "$runs" 2 1) the writing floor (median of the rounds' ratios)"
}
# A run first, so that the writing floor writes bulletins of their sizes.
setsid -w env -u COMSPEC "TALLYUP_DRIVE=$work/big" "$tallyup" >/dev/null
read -r floor_block _ floor_write floor_write_best big big_best < <(floors_and_tallyup big)
echo "read_floor, one record per read  $(ms "$floor_record")"
writing_floor_lines big "$floor_block" "$floor_write" "$floor_write_best" "$big" "$big_best"

echo
echo "== headless, one area of 100 files, 100 users (median of $runs)"
setsid -w env -u COMSPEC "TALLYUP_DRIVE=$work/small" "$tallyup" >/dev/null
read -r small_block _ small_write small_write_best small small_best < <(floors_and_tallyup small)
writing_floor_lines small "$small_block" "$small_write" "$small_write_best" "$small" "$small_best"

echo
echo "== system calls of one run (strace -f -c)"
calls() {  # board -> the system calls of one run of tallyup
  strace -f -c -o "$work/strace-$1.txt" setsid -w env -u COMSPEC "TALLYUP_DRIVE=$work/$1" \
    "$tallyup" >/dev/null 2>&1
  awk '$NF == "total" { print $4 }' "$work/strace-$1.txt"
}
calls_big=$(calls big)
calls_big1=$(calls big1)
echo "200 areas                        $calls_big"
echo "1 area                           $calls_big1"
echo "per area                         $(( (calls_big - calls_big1) / 199 ))"

echo
echo "== headless, 20,000,000 records: 10 M files in one area, 10 M users (median of 5)"
read -r floor_20m _ big_20m _ < <(in_turns headless-20m 5 \
  "setsid -w env -u COMSPEC $build/read_floor $work/mem10m 65536" \
  "setsid -w env -u COMSPEC TALLYUP_DRIVE=$work/mem10m $tallyup")
echo "read_floor, 64 KiB per read      $(ms "$floor_20m")"
echo "tallyup                          $(ms "$big_20m")   $(ratio "$big_20m" "$floor_20m") the block floor"

fi

if want case; then
echo
echo "== case-insensitive lookup, 200 areas among 100,000 entries"
exact=$(run_headless case_exact)
upper=$(run_headless case_upper)
mixed=$(run_headless case_mixed)
echo "exact case                       $(ms "$exact")"
echo "every name in capitals           $(ms "$upper")   $(ratio "$upper" "$exact") exact case"
echo "every name in mixed case         $(ms "$mixed")   $(ratio "$mixed" "$exact") exact case"

fi

if want memory; then
echo
echo "== memory (largest resident set)"
for name in mem1k mem10m; do
  kb=$(setsid -w env -u COMSPEC "TALLYUP_DRIVE=$work/$name" /usr/bin/time -f %M "$tallyup" 2>&1 >/dev/null | tail -1)
  echo "$name  $kb KiB"
done
fi

if want pane; then
echo
echo "== inside an 80 x 25 tmux pane"
big=${big:-$(run_headless big)}
pane_big=$(run_pane big)
echo "200 x 5,000 + 20,000 users       $(ms "$pane_big")   $(ratio "$pane_big" "$big") headless"
users=$(run_headless users200k)
pane_users=$(run_pane users200k)
echo "10 x 100 + 200,000 users         $(ms "$pane_users")   $(ratio "$pane_users" "$users") headless ($(ms "$users"))"

fi

if want bytes; then
echo
echo "== bytes sent to the terminal (80 x 25 tmux pane)"
for pair in files500:files50k users2k:users200k; do
  small=${pair%%:*} large=${pair##*:}
  a=$(pane_bytes "$small")
  b=$(pane_bytes "$large")
  printf '%-10s %9d bytes   %-10s %9d bytes   difference %d\n' "$small" "$a" "$large" "$b" $((b - a))
done

fi

# ---------------------------------------------------------------- bridge
# The whole run with the compile step: COMSPEC names tallyup-dosbox, which
# hands the batch file to a headless DOSBox (the sample board has no compiler:
# the batch file's line fails inside DOS, which the run never reads).
if want bridge && [ -x "$bridge" ] && command -v dosbox >/dev/null; then
  echo
  echo "== the whole run through tallyup-dosbox, bundled sample board (median of 5)"
  read -r alone _ through _ < <(in_turns bridge-sample 5 \
    "setsid -w env -u COMSPEC TALLYUP_DRIVE=$work/sample $tallyup" \
    "setsid -w env COMSPEC=$bridge TALLYUP_DRIVE=$work/sample $tallyup")
  echo "without COMSPEC                  $(ms "$alone")"
  echo "COMSPEC=tallyup-dosbox           $(ms "$through")"
fi

# ---------------------------------------------------------------- wine
if want wine && [ -f "$windows_exe" ] && command -v wine >/dev/null; then
  echo
  echo "== under wine (median of 5)"
  prefix=$work/wineprefix
  export HOME=$prefix WINEPREFIX=$prefix WINEDEBUG=-all
  export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
  mkdir -p "$prefix"
  wineserver -p60
  [ -d "$prefix/drive_c" ] || timeout 240 wine wineboot -i </dev/null >/dev/null 2>&1
  cp "$windows_exe" "$prefix/drive_c/tallyup.exe"
  wine_run() {  # board -> median seconds; the board is drive D: and current
    ln -sfn "$work/$1" "$prefix/dosdevices/d:"
    (cd "$work/$1" && hyperfine -N -w 1 -r 5 --style none --export-json "$work/wine-$1.json" \
      "wine $prefix/drive_c/tallyup.exe" >/dev/null 2>&1)
    median "$work/wine-$1.json"
  }
  sample=$(wine_run sample)
  wine_big=$(wine_run big)
  echo "bundled sample board             $(ms "$sample")"
  echo "200 x 5,000 + 20,000 users       $(ms "$wine_big")   $(ratio "$wine_big" "$sample") the sample board"
  wineserver -k || true
fi
