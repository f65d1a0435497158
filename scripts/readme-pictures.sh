#!/usr/bin/env bash
# Takes the README's pictures from the running program under Xvfb with openbox: the toolbar
# over a compose page in Chromium, its menu, the options dialog, and every window the
# toolbar's buttons open. Re-run it when a window changes:
#   bash scripts/readme-pictures.sh          (writes docs/pictures/*.png)
# Runs the program from a copy of build/AppDir, so the build's settings stay as they were.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
out=$root/docs/pictures

if [ "${1:-}" != "--inside" ]; then
  bash scripts/build.sh
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  cp -a build/AppDir "$work/app"
  mkdir -p "$work/run" && chmod 700 "$work/run"
  HOME=$work XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/run \
    xvfb-run -a -s "-screen 0 1024x640x24 -nolisten tcp" bash "$0" --inside "$work"
  exit 0
fi

work=$2
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null || true; }
trap cleanup EXIT

# A picture of the screen, or of a part of it (WxH+X+Y), small enough to keep.
shot() {
  local name=$1 area=${2:-}
  import -window root "$work/shot.png"
  if [ -n "$area" ]; then
    convert "$work/shot.png" -crop "$area" +repage "$work/shot.png"
  fi
  convert "$work/shot.png" -resize '720x>' -strip -colors 96 "PNG8:$out/$name.png"
  echo "  $out/$name.png"
}
# The geometry (WxH+X+Y) of the newest window whose title starts with $1, frame included.
window_area() {
  local id
  id=$(xdotool search --onlyvisible --name "^$1" | tail -1) || return 1
  eval "$(xdotool getwindowgeometry --shell "$id")"
  echo "$((WIDTH + 24))x$((HEIGHT + 60))+$((X > 12 ? X - 12 : 0))+$((Y > 44 ? Y - 44 : 0))"
}

openbox --sm-disable >/dev/null 2>&1 & pids+=($!)
sleep 1
sandbox=()
[ "$(id -u)" -eq 0 ] && sandbox=(--no-sandbox)
chromium "${sandbox[@]}" --remote-debugging-port=0 --user-data-dir="$work/chromium" \
  --test-type --no-first-run --no-default-browser-check --disable-gpu --window-position=0,0 \
  --window-size=1024,640 --app="file://$root/docs/pictures/compose.html" \
  >/dev/null 2>&1 & pids+=($!)
sleep 6

printf '[FormTime]\nx=560\ny=120\n' > "$work/app/Vizod.ini"
"$work/app/stelvaro" >/dev/null 2>&1 & pids+=($!)
sleep 4
# Rest the mouse on the compose page, as a user does, so the toolbar follows it.
for x in 300 320 340 360; do xdotool mousemove "$x" 330; sleep 0.4; done
sleep 2
mkdir -p "$out"
echo "Pictures:"
shot toolbar-over-compose-page

# The toolbar's menu.
xdotool mousemove 657 135 click 1
sleep 1
shot toolbar-menu 360x200+520+100
xdotool key Escape
sleep 0.5

# Options, from the menu.
xdotool mousemove 657 135 click 1
sleep 1
xdotool key Down Down Return
sleep 2
shot options "$(window_area Options)"
xdotool key Escape
sleep 1

# Every button that opens a window: whatever it opens is pictured as it is now.
for button in tables:582 pictures:607; do
  name=${button%%:*} x=${button##*:}
  # The pointer rests on the page between looks, so no hint window counts as a new window.
  xdotool mousemove 300 500
  sleep 1
  before=$(xdotool search --onlyvisible --name . | sort | md5sum)
  xdotool mousemove "$x" 135 click 1 mousemove 300 500
  sleep 8
  after=$(xdotool search --onlyvisible --name . | sort | md5sum)
  if [ "$before" != "$after" ]; then
    shot "chooser-$name"
    xdotool key Escape
    sleep 2
  fi
done
