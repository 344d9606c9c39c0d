#!/usr/bin/env bash
# The packaged programs run the compile step through the real DOSBox inside
# the sandbox that tallyup@.service sets up, each setting rebuilt by hand
# (no service manager needed): the run ends well, writes the bulletins the
# built tallyup writes, and the stand-in compiler really ran in DOS, with
# DOSBox's default core and with its dynamic core; the web page and its
# picture are written into a folder the drop-in's ReadWritePaths= would name,
# and a folder it does not name is one warning line. (With writable executable
# memory refused as well, the dynamic core never runs the compiler: checked
# too, as the reason the unit leaves MemoryDenyWriteExecute= off.)
#
#   User= (nobody), NoNewPrivileges=, CapabilityBoundingSet= (empty)  setpriv
#   the working directory a system service starts in        cd /
#   Nice=10, IOSchedulingClass=idle                         nice, ionice
#   MemoryDenyWriteExecute= (where the unit sets it)       deny_write_execute
#   SystemCallFilter=@system-service ~@privileged @resources,
#   SystemCallErrorNumber=EPERM, RestrictAddressFamilies=none,
#   RestrictNamespaces=, RestrictRealtime=, LockPersonality= strace fault injection
#   PrivateNetwork=, PrivateIPC=, ProtectHostname=          namespaces of their own
#   ProtectProc=invisible, ProcSubset=pid                   a /proc of its own
#   ProtectSystem=strict, ProtectHome=read-only, ProtectKernelTunables=,
#   ProtectControlGroups=, ReadWritePaths= the drive        every mount read-only
#   PrivateTmp=, PrivateDevices=                            tmpfs on /tmp and /dev
# Not rebuilt, and why that is safe: PrivateUsers= (only the service's own
# user is mapped; the drive is that user's), PrivateMounts=, RemoveIPC=,
# IPAddressDeny= (no network here at all), ProtectClock=,
# ProtectKernelModules=, ProtectKernelLogs=, DevicePolicy= (the filter above
# already refuses those calls, and /dev holds only the harmless devices),
# SystemCallArchitectures=native (the programs are native).
# Needs root (CI runs as root), unshare, setpriv, strace and systemd-analyze.
# Usage: sandbox_test.sh BUILD-DIR SOURCE-DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source "$2/tests/install/package_root.sh"
fail() { echo "FAIL: $*" >&2; exit 1; }

if [ "$(id -u)" != 0 ]; then
  echo "SKIP: not root: rebuilding the service's sandbox needs root (CI runs as root)"
  exit 77
fi
if ! unshare --mount --net true 2>/dev/null; then
  echo "SKIP: no mount and network namespaces here (unshare --mount --net) for the service's sandbox"
  exit 77
fi
for tool in setpriv strace systemd-analyze ionice; do
  command -v "$tool" >/dev/null || fail "$tool is missing (tools/install_needs.sh tests)"
done
[ -d /mnt ] || fail "no /mnt to mount the sandbox's folders on"

work=$(mktemp -d)
# (The lock files that the runs left for its boards go with them.)
trap 'rm -rf "$work"' EXIT
make_package "$build" "$2" "$work"
package=$root
unit="$unit_dir/tallyup@.service"
grep -q '^SystemCallFilter=~@privileged @resources$' "$unit" ||
  fail "the unit's system call filter is not the one rebuilt here"

# The system calls the filter lets through: @system-service less the two
# groups it takes away, each group expanded.
members() {
  systemd-analyze syscall-filter "$1" | tail -n +2 | sed 's/^ *//' | grep -v '^#\|^$' |
    while read -r name; do
      case $name in @*) members "$name" ;; *) echo "$name" ;; esac
    done
}
# (only the names this machine's system calls have, as strace takes no other).
echo '#include <sys/syscall.h>' | g++ -dM -E -x c++ - | sed -n 's/^#define __NR_\([a-z0-9_]*\) .*/\1/p' |
  LC_ALL=C sort -u >"$work/native"
members @system-service | LC_ALL=C sort -u | LC_ALL=C comm -12 - "$work/native" >"$work/service"
{ members @privileged; members @resources; } | LC_ALL=C sort -u >"$work/taken"
allowed=$(LC_ALL=C comm -23 "$work/service" "$work/taken" | grep -vx 'socket\|socketpair' |
  grep -vx 'personality\|unshare\|setns\|sched_setscheduler\|sched_setattr' | paste -sd,)

mkdir "$work/drive" "$work/reference" "$work/reference-web" "$work/log" "$work/log/www" \
  "$work/kept-web"
"$build/make_sample_board" "$work/drive" >/dev/null
"$build/make_sample_board" "$work/reference" >/dev/null
"$build/write_tail_writer" "$work/drive/vandor/qzdraw/qzcomp.com"
printf '[cpu]\ncore=dynamic\n' >"$work/drive/dynamic.conf"
env -i TALLYUP_DRIVE="$work/reference" TALLYUP_WEB_FOLDER="$work/reference-web" \
  setsid -w "$build/tallyup" </dev/null >/dev/null 2>&1 ||
  fail "the built tallyup failed on the sample board"
chown -R nobody:nogroup "$work/drive" "$work/log" "$work/kept-web"

# MemoryDenyWriteExecute= is rebuilt where the unit sets it.
unit_write_execute=""
grep -qx 'MemoryDenyWriteExecute=yes' "$unit" && unit_write_execute=/mnt/tools/deny_write_execute

# Runs the package's tallyup on the drive in namespaces of its own: the
# folders go to /mnt (a tmpfs), /tmp and /dev are replaced, every mount but
# the drive is made read-only, and the run starts as the service's process
# does. $1: the board's DOSBox configuration on the drive, if any; $2: the
# program that refuses writable executable memory, if that is refused; $3:
# the web folder, if any (/mnt/log/www may be written, as a folder the
# drop-in's ReadWritePaths= names; /mnt/kept-web, the run's user's own, is
# read-only, as a folder it does not name). Leaves the run's status, output and
# system calls in $work.
sandboxed_run() {
  local conf=$1 write_execute=$2 web=${3:-} status=0
  rm -f "$work/drive/QZTAIL.TXT" "$work/log/calls" "$work/log/www/"*
  cat >"$work/inside.sh" <<EOF
set -eu
mount -t tmpfs -o mode=755 sandbox /mnt
mkdir /mnt/drive /mnt/package /mnt/log /mnt/tools /mnt/hostdev /mnt/kept-web
mount --bind "$work/drive" /mnt/drive
mount --bind "$work/kept-web" /mnt/kept-web
mount --bind "$package" /mnt/package
mount --bind "$work/log" /mnt/log
cp "$build/deny_write_execute" /mnt/tools/
mount --rbind /dev /mnt/hostdev
mount -t tmpfs -o mode=1777 private-tmp /tmp
mount -t tmpfs -o mode=1777 private-tmp /var/tmp
mount -t tmpfs -o mode=755 private-dev /dev
for node in null zero full random urandom tty; do
  touch /dev/\$node
  mount --bind /mnt/hostdev/\$node /dev/\$node
done
umount -l /mnt/hostdev
mount -t proc -o hidepid=invisible,subset=pid proc /proc
awk '{ print \$5 }' /proc/self/mountinfo | sort -u | while read -r point; do
  point=\$(printf '%b' "\$point")
  case \$point in /mnt/drive|/mnt/log|/tmp|/var/tmp|/dev|/dev/*) continue ;; esac
  mount -o remount,bind,ro "\$point" 2>/dev/null || true
done
mount -o remount,bind,ro /
if touch /usr/sandbox-probe 2>/dev/null; then echo "/usr is writable"; exit 1; fi
# A system service starts in / (the test's own folder may lie under the
# private /tmp, or where the service's user cannot go).
cd /
exec setpriv --reuid=nobody --regid=nogroup --clear-groups --no-new-privs \
  --bounding-set=-all --inh-caps=-all -- \
  nice -n 10 ionice -c 3 $write_execute \
  strace -f -qq -o /mnt/log/calls \
    -e inject='!$allowed':error=EPERM \
    -e inject=socket,socketpair:error=EAFNOSUPPORT \
    -e inject=personality,unshare,setns,sched_setscheduler,sched_setattr:error=EPERM \
  env -i PATH=/usr/bin:/bin TALLYUP_DRIVE=/mnt/drive COMSPEC=/mnt/package/usr/bin/tallyup-dosbox \
    TALLYUP_DOSBOX_LOG=/mnt/log/dosbox.log ${conf:+TALLYUP_DOSBOX_CONF=/mnt/drive/$conf} \
    ${web:+TALLYUP_WEB_FOLDER=$web} \
  setsid -w /mnt/package/usr/bin/tallyup
EOF
  unshare --mount --net --ipc --uts --pid --fork bash "$work/inside.sh" \
    </dev/null >"$work/out" 2>&1 || status=$?
  echo "$status" >"$work/status"
}

# What tallyup says of the sample board's one area without a file list.
skipped="tallyup: warning: skipped the file list /mnt/drive/vandor/files/sysop.mdb: no such file (DOS error 2)"

# A run in the service's sandbox that must end well, as the built tallyup's;
# $2, the web folder, and $3, the line expected after the skipped file's.
run_in_sandbox() {
  local conf=$1 web=${2:-} line=${3:-} what="the sandboxed run${1:+ with $1}"
  sandboxed_run "$conf" "$unit_write_execute" "$web"
  local status
  status=$(cat "$work/status")
  [ "$status" = 0 ] || fail "$what ended with $status: $(cat "$work/out")
DOSBox's log: $(tail -5 "$work/log/dosbox.log" 2>/dev/null)"
  # The sample board's one area without a file list is named, and nothing else.
  [ "$(cat "$work/out")" = "$skipped${line:+$'\n'$line}" ] || fail "$what wrote: $(cat "$work/out")"
  for bulletin in tallyup.ans tallyup.asc tallyup.tqz; do
    cmp -s "$work/drive/vandor/english/graphics/$bulletin" \
      "$work/reference/vandor/english/graphics/$bulletin" ||
      fail "$what wrote another $bulletin than the built tallyup"
  done
  [ "$(cat "$work/drive/QZTAIL.TXT" 2>/dev/null)" = $' \\vandor\\english\\graphics\\tallyup\r' ] ||
    fail "$what: the compiler did not run in DOSBox"
  [ ! -e "$work/drive/vandor/qzdraw/tallyup.bat" ] || fail "$what left the batch file"
}

# DOSBox as the bridge sets it up (its default core runs a real-mode program
# on the normal core), then with a board configuration that asks for the
# dynamic core, which writes the code it runs. The first run writes the web
# page and its picture into a folder it may write, as the built tallyup
# draws it; the second names one of the user's that the sandbox keeps
# read-only.
run_in_sandbox "" /mnt/log/www
[ -s "$work/log/www/tallyup.html" ] || fail "the sandboxed run wrote no web page"
cmp -s "$work/log/www/tallyup.png" "$work/reference-web/tallyup.png" ||
  fail "the sandboxed run drew another picture than the built tallyup"
run_in_sandbox dynamic.conf /mnt/kept-web "tallyup: warning: no web page written: the web folder \
/mnt/kept-web (TALLYUP_WEB_FOLDER): read-only here (a service writes only where its \
ReadWritePaths= allows) (DOS error 150)"

# Why the unit leaves MemoryDenyWriteExecute= off: with it, the dynamic core
# never gets to run the compiler.
if [ -z "$unit_write_execute" ]; then
  calls=$(cat "$work/log/calls")
  sandboxed_run dynamic.conf /mnt/tools/deny_write_execute
  # (tallyup goes on as ever when its interpreter fails; the bridge says so.)
  [ -s "$work/out" ] && [ ! -e "$work/drive/QZTAIL.TXT" ] &&
    ! grep -vqx -e 'tallyup-dosbox: DOSBox ended before "tallyup.bat > nul" returned' \
      -e 'tallyup: the command interpreter COMSPEC=/mnt/package/usr/bin/tallyup-dosbox ended with status 1 after "/C tallyup.bat > nul"' \
      -e "$skipped" "$work/out" ||
    fail "DOSBox's dynamic core ran with writable executable memory refused" \
      "(status $(cat "$work/status"): $(cat "$work/out")): MemoryDenyWriteExecute=yes may go back"
  echo "$calls" >"$work/log/calls"
fi

# What the filter refused and the programs went on without.
refused=$(grep -o '^[0-9]* *[a-z0-9_]*(.*(INJECTED)' "$work/log/calls" |
  sed 's/^[0-9]* *\([a-z0-9_]*\)(.*/\1/' | sort | uniq -c | awk '{ printf "%s %s x%s", sep, $2, $1; sep="," }')
echo "ok (refused by the sandbox and gone on without:${refused:- nothing})"
