#!/usr/bin/env bash
# driver_bounds.sh GAME WORKDIR: numbers the driver takes stay in bounds. Clock
# moves of any size stop at the ends of the calendar; a negative or fractional
# seed, and a time to run beyond 10^7 s, are script errors (status 2), never a
# wrapped value or a run that does not end.
set -u
game=$1 work=$2
rm -rf "$work" && mkdir -p "$work"
passed=0 failed=0
# case STATUS "OUTPUT PATTERN" SCRIPT
case_() {
  printf '%s\n' "$3" | GAME_USER_DATA="$work/userdata" timeout 120 "$game" --headless \
    --script - >"$work/out.txt" 2>&1
  got=$?
  if [ "$got" = "$1" ] && grep -Eq -- "$2" "$work/out.txt"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAIL: $(printf '%s' "$3" | tr '\n' ';') (status $got, wanted $1 and /$2/):"
    cat "$work/out.txt"
  fi
  rm -rf "$work/userdata"
}
case_ 0 '^clock 9999-12-31T23:59:59' $'clock +900000000000\nclock +900000000000'
case_ 0 '^clock 9999-12-31T23:59:59' $'clock +1e300'
case_ 0 '^clock 0001-01-01T' $'clock -1e300'
case_ 0 '^clock 9999-12-31T07:59:59' $'clock +1e300\nclock -86400'
case_ 0 '^unmovable 9999-12-31T23:59:59' $'unmovable +1e300'
case_ 2 'not a date' $'clock +inf'
case_ 2 'not a date' $'clock +nan'
case_ 0 '^seed 18446744073709551615' $'seed 18446744073709551615'
case_ 2 'not a whole number from 0' $'seed -1'
case_ 2 'not a whole number from 0' $'seed 1.5'
case_ 2 'not a whole number from 0' $'seed 18446744073709551616'
case_ 2 'a time from 0 to 10000000 s, not 1e9' $'boot\nwait 1e9'
case_ 2 'a time from 0 to 10000000 s' $'boot\nwait -1'
case_ 2 'a time from 0 to 10000000 s' $'boot\nwaitgame 10000001'
case_ 2 'a time from 0 to 10000000 s' $'boot\nuntil Canvas active 1e8'
case_ 2 'a count of frames from 0 to 600000000' $'boot\nframes 2000000000'
case_ 0 '^waited 0.5' $'boot\nwait 0.5'
echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
