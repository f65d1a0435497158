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

# A picture of the screen, of a part of it (WxH+X+Y), or of one window with its frame
# (window:ID), small enough to keep.
shot() {
  local name=$1 area=${2:-}
  case $area in
    window:*) import -window "${area#window:}" -frame "$work/shot.png" ;;
    *)
      import -window root "$work/shot.png"
      if [ -n "$area" ]; then
        convert "$work/shot.png" -crop "$area" +repage "$work/shot.png"
      fi
      ;;
  esac
  convert "$work/shot.png" -resize '720x>' -strip -colors 96 "PNG8:$out/$name.png"
  echo "  $out/$name.png"
}
# The newest shown window whose title matches $1, once it is there.
wait_window() {
  local id
  for _ in $(seq 60); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.5
  done
  echo "no window \"$1\"" >&2
  return 1
}
# Closes window $1 with Escape, as a user would.
close_window() {
  xdotool windowactivate --sync "$1" key Escape
  sleep 2
}
# Out of the way of every window, so no hint or hover shows in a picture.
rest_pointer() { xdotool mousemove 1010 630; sleep 1; }

openbox --sm-disable >/dev/null 2>&1 & pids+=($!)
sleep 1
sandbox=()
# As root, Chromium's sandbox refuses to start: the browser and the program's page engine
# run without it.
if [ "$(id -u)" -eq 0 ]; then
  sandbox=(--no-sandbox)
  export QTWEBENGINE_DISABLE_SANDBOX=1
fi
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
shot options "window:$(wait_window "^Options")"
xdotool key Escape
sleep 1

# "Email tables": the table chooser with the fruit category in the "Blue cards" style.
rest_pointer
xdotool mousemove 582 135 click 1
rest_pointer
id=$(wait_window "^Choose a table")
sleep 4
xdotool mousemove --window "$id" 91 74 click 1
sleep 1
xdotool mousemove --window "$id" 110 287 click 1
sleep 1
xdotool mousemove --window "$id" 454 17 click 1
rest_pointer
sleep 4
shot chooser-tables "window:$id"
close_window "$id"

# "Email animations": the picture chooser opens on its first category.
xdotool mousemove 607 135 click 1
rest_pointer
id=$(wait_window "^(Choose a picture|Animations|Badges|Dividers|Icons)")
sleep 6
shot chooser-pictures "window:$id"
close_window "$id"

# "Capture screen to email": two presses mark a region of the frozen screen; the preview
# shows what will go into the mail.
xdotool mousemove 632 135 click 1
sleep 3
xdotool mousemove 20 78 click 1
sleep 0.5
xdotool mousemove 420 330 click 1
id=$(wait_window "^Catch Screen to Email Client")
rest_pointer
sleep 1
shot capture-preview "window:$id"
close_window "$id"
