#!/usr/bin/env bash
# run_script.sh GAME SCRIPT WORKDIR [BUILT_DATA]: runs one driver script and checks its
# exit status.
set -u
game=$1 script=$2 work=$3 built=${4:-}
rm -rf "$work" && mkdir -p "$work"
want=$(head -n 1 "$script" | sed -n 's/^# exit: \([0-9]\+\).*/\1/p')
want=${want:-0}
# Scripts reach the test fixtures as data/...
ln -s "$(cd "$(dirname "$0")/.." && pwd)/data" "$work/data"
# ... and the test workbooks the build made as built_data/...
[ -n "$built" ] && ln -s "$built" "$work/built_data"
cd "$work"
GAME_USER_DATA="$work/userdata" "$game" --headless --script "$script" >"$work/out.txt" 2>"$work/err.txt"
got=$?
cat "$work/out.txt"
if [ "$got" != "$want" ]; then
  echo "--- stderr:"; cat "$work/err.txt"
  echo "exit status $got, expected $want"
  exit 1
fi
tail -n 1 "$work/out.txt" | grep -Eq '^[0-9]+ passed, [0-9]+ failed$' || { echo "no closing count line"; exit 1; }
exit 0
