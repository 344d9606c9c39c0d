#!/bin/sh
# Stands in for the command interpreter: appends to $FAKE_LOG how it was
# called (its arguments, its directory, the signals ignored when it started,
# the terminal's echo mode, the batch file's bytes in hex) and then does what
# the tail asks: "/C del NAME > nul" deletes NAME; running the batch file does
# nothing, as no compiler is there.
#
# Optional behaviour, for the tests that need it:
#   FAKE_SLEEP          on the first call, first wait that many seconds, as
#                       an interpreter that takes a while to start does
#   FAKE_WAIT_DIR       on the first call, write the parent's pid to
#                       $FAKE_WAIT_DIR/ready and wait (at most 10 s) for
#                       $FAKE_WAIT_DIR/go, logging how the wait ended
#   FAKE_REMOVE_DIR     on the second call, remove that (empty) directory
#   FAKE_INTERRUPT_PARENT  send the interrupt signal to the parent
#   FAKE_TMUX_SOCKET    on the first call, capture the pane of the tmux server
#                       at that socket path into $FAKE_LOG.pane
#   FAKE_ENV_LOG        write the environment it was started with, one entry a
#                       line, to $FAKE_ENV_LOG.N for call N
#   FAKE_OVERLAP_DIR    count the calls of any run inside at once: each call
#                       stays 0.2 s and appends how many it saw to
#                       $FAKE_OVERLAP_DIR/seen
#   FAKE_STDERR         on the first call, write that line to standard error
#   FAKE_STATUS         on the first call, end with that status
log=${FAKE_LOG:?FAKE_LOG names the log}
call=1
if [ -f "$log" ]; then call=$(($(grep -c '^call ' "$log") + 1)); fi

if [ "$call" = 1 ] && [ -n "$FAKE_SLEEP" ]; then sleep "$FAKE_SLEEP"; fi

{
  echo "call $call"
  for word in "$@"; do echo "arg [$word]"; done
  echo "cwd $(pwd -P)"
  echo "ignored $(sed -n 's/^SigIgn:[[:space:]]*//p' /proc/$$/status)"
  echo "terminal $( (stty -a 2>/dev/null </dev/tty || echo none) 2>/dev/null | tr ' ;' '\n\n' | grep -x -e echo -e -echo -e none)"
  if [ -f tallyup.bat ]; then
    echo "bat $(od -An -tx1 -v tallyup.bat | tr -d ' \n')"
  else
    echo "bat none"
  fi
} >>"$log"

if [ -n "$FAKE_ENV_LOG" ]; then
  tr '\0' '\n' </proc/$$/environ >"$FAKE_ENV_LOG.$call"
fi

if [ "$call" = 1 ] && [ -n "$FAKE_TMUX_SOCKET" ]; then
  tmux -S "$FAKE_TMUX_SOCKET" capture-pane -p >"$log.pane"
fi

if [ "$call" = 1 ] && [ -n "$FAKE_WAIT_DIR" ]; then
  echo "$PPID" >"$FAKE_WAIT_DIR/ready"
  tries=0
  while [ ! -e "$FAKE_WAIT_DIR/go" ] && [ "$tries" -lt 100 ]; do
    sleep 0.1
    tries=$((tries + 1))
  done
  if [ -e "$FAKE_WAIT_DIR/go" ]; then echo "wait ended by go" >>"$log"; else echo "wait timed out" >>"$log"; fi
fi

if [ -n "$FAKE_INTERRUPT_PARENT" ]; then
  kill -INT "$PPID"
fi

if [ -n "$FAKE_OVERLAP_DIR" ]; then
  : >"$FAKE_OVERLAP_DIR/in.$$"
  ls "$FAKE_OVERLAP_DIR" | grep -c '^in\.' >>"$FAKE_OVERLAP_DIR/seen"
  sleep 0.2
  rm -f "$FAKE_OVERLAP_DIR/in.$$"
fi

if [ "$call" = 2 ] && [ -n "$FAKE_REMOVE_DIR" ]; then
  rmdir "$FAKE_REMOVE_DIR"
fi

if [ "$call" = 1 ] && [ -n "$FAKE_STDERR" ]; then echo "$FAKE_STDERR" >&2; fi

if [ "$1" = /C ] && [ "$2" = del ]; then
  rm -f "$3"
fi
if [ "$call" = 1 ] && [ -n "$FAKE_STATUS" ]; then exit "$FAKE_STATUS"; fi
exit 0
