#!/bin/bash
# The build host's DOSBox for DOSBox.exe, the wine tests' stand-in for DOSBox
# for Windows: called as "dosbox_stand_in.sh DONE-FILE DOSBOX-ARGUMENTS...",
# all of them Windows paths and words as the Windows bridge wrote them. The
# configuration files named by -conf are read in the ANSI code page the
# stand-in names, and copied as UTF-8 with their mount lines' paths made
# Linux paths (as winepath -u makes them, short names resolved), HOME and TMPDIR likewise, and DOSBox runs on
# the copies. When DOSBox ends, its status goes to DONE-FILE (written whole, by
# a rename). DOSBox is ended when the stand-in that started this script is
# gone (ended by the bridge's job), since nothing on the Windows side can
# reach it.
set -u
# Wine hands a Linux program the Windows HOME as WINEHOME and TMPDIR as it
# is; winepath itself needs the Linux TMPDIR (wine's server lives below it).
windows_tmpdir=${TMPDIR:-}
unset TMPDIR
# A drive path maps through the prefix's drive links, as wine maps it; run
# from inside a wine process, winepath itself has been seen to fail now and
# then, so it is asked only for a path that mapping does not find.
unix() {
  local drive=${1:0:1} rest=${1:2}
  if [[ ${1:1:1} == : ]]; then
    local path="${WINEPREFIX:-$HOME/.wine}/dosdevices/${drive,,}:${rest//\\//}"
    if [ -e "$(dirname "$path")" ]; then
      printf '%s\n' "$path"
      return
    fi
  fi
  winepath -u "$1" 2>/dev/null
}
done_file=$(unix "$1")
shift
dosbox_home=$HOME
[ -n "${WINEHOME:-}" ] && dosbox_home=$(unix "$WINEHOME")
dosbox_tmpdir=/tmp
[ -n "$windows_tmpdir" ] && dosbox_tmpdir=$(unix "$windows_tmpdir")

arguments=()
while [ $# -gt 0 ]; do
  if [ "$1" = -conf ] && [ $# -ge 2 ]; then
    conf=$(unix "$2")
    # Read in the ANSI code page, as DOSBox for Windows reads it.
    iconv -f "CP${TALLYUP_STAND_IN_CODE_PAGE:-1252}" -t UTF-8 "$conf" |
      while IFS= read -r line; do
        if [[ $line =~ ^(mount\ [A-Za-z]\ )\"(.*)\"$ ]]; then
          line="${BASH_REMATCH[1]}\"$(unix "${BASH_REMATCH[2]}")\""
        fi
        printf '%s\n' "$line"
      done >"$conf.linux"
    arguments+=(-conf "$conf.linux")
    shift 2
  else
    arguments+=("$1")
    shift
  fi
done

# The stand-in keeps making DONE-FILE.alive while it waits; when it is not
# made again for two seconds the stand-in is gone, and DOSBox is ended.
alive=$done_file.alive
HOME=$dosbox_home TMPDIR=$dosbox_tmpdir dosbox "${arguments[@]}" &
dosbox=$!
missed=0
while kill -0 "$dosbox" 2>/dev/null; do
  sleep 0.5
  if rm "$alive" 2>/dev/null; then missed=0; else missed=$((missed + 1)); fi
  if [ $missed -ge 4 ]; then kill "$dosbox" 2>/dev/null; fi
done
wait "$dosbox"
status=$?
# Only a stand-in still waiting gets the done-file (it removes it): one that
# was ended would leave it behind. A waiting one makes .alive again at once.
rm -f "$alive"
for _ in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20; do
  [ -e "$alive" ] && break
  sleep 0.1
done
[ -e "$alive" ] || exit 0
echo "$status" >"$done_file.part" && mv "$done_file.part" "$done_file"
