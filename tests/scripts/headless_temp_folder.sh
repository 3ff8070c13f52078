#!/usr/bin/env bash
# headless_temp_folder.sh GAME WORKDIR: a headless run without a user data folder
# makes one in the temporary folder and removes it at the end, whatever the
# script's outcome; a folder named by GAME_USER_DATA is the user's and stays.
set -u
game=$1 work=$2
rm -rf "$work" && mkdir -p "$work/tmp"
status=0
run() {  # run WANT_STATUS SCRIPT_TEXT
  printf '%s\n' "$2" | env -u GAME_USER_DATA TMPDIR="$work/tmp" "$game" --headless --script - \
    >"$work/out.txt" 2>&1
  got=$?
  if [ "$got" != "$1" ]; then
    echo "exit status $got, expected $1:"; cat "$work/out.txt"; status=1
  fi
  left=$(ls -A "$work/tmp")
  if [ -n "$left" ]; then
    echo "left in the temporary folder after \"$2\": $left"; status=1
    rm -rf "$work/tmp"/*
  fi
}
run 0 $'boot\nframes 5\nexpect pref UserPIPG 1'
run 1 $'boot\nexpect pref UserPIPG 0'
run 2 $'boot\nclick Canvas/nothing/here'
printf 'boot\nwait 1\n' | GAME_USER_DATA="$work/mine" TMPDIR="$work/tmp" "$game" --headless \
  --script - >"$work/out.txt" 2>&1
[ -f "$work/mine/store_login.json" ] || { echo "the named folder lost its stored login"; status=1; }
[ -z "$(ls -A "$work/tmp")" ] || { echo "a named folder still left a temporary one"; status=1; }
[ "$status" = 0 ] && echo "1 passed, 0 failed" || echo "0 passed, 1 failed"
exit $status
