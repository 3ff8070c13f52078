#!/usr/bin/env bash
# installed_game.sh CMAKE BUILD SCENE WORK: installs the game from BUILD, moves the
# installed folder elsewhere and runs it there. It must start from the assets it
# carries: a scene that only the moved copy holds loads, and the start-up reads the
# workbook installed beside it.
set -euo pipefail
cmake=$1 build=$2 scene=$3 work=$4
rm -rf "$work" && mkdir -p "$work"
"$cmake" --install "$build" --prefix "$work/installed" --component game >/dev/null
mv "$work/installed" "$work/moved"
cp "$scene" "$work/moved/assets/scenes/InstalledOnly.json"
cd "$work"
run() {
  GAME_USER_DATA="$work/userdata" "$work/moved/game" --headless --script - >"$work/out.txt" 2>&1 || {
    cat "$work/out.txt"
    exit 1
  }
}
run <<'SCRIPT'
boot InstalledOnly
expect exists InstalledOnly/Marker
SCRIPT
run <<'SCRIPT'
boot
until Canvas/MainTab active
expect log "启动: MainManager.Init"
SCRIPT
echo "the moved game ran from its own assets"
