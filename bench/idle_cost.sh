#!/usr/bin/env bash
# What the program costs at rest, beside two desktop tools people keep running: resident
# memory (VmRSS, its helper processes included) and wake-ups per second (voluntary context
# switches of all threads over 10 s), each program alone under Xvfb with openbox, measured
# 6 s after its start while nothing moves.
#   bash bench/idle_cost.sh [path/to/stelvaro]     (default: build/AppDir/stelvaro)
# Installs the two peers (copyq, flameshot) and the X tools it needs when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."
program=$(readlink -f "${1:-build/AppDir/stelvaro}")

need=()
for p in copyq flameshot openbox xvfb xauth; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi

# Runs inside the X session: starts the window manager and the program, waits 6 s, then
# prints resident kB of the program and its helpers and their voluntary context switches
# over 10 s.
session=$(mktemp)
trap 'rm -f "$session"' EXIT
cat > "$session" <<'SESSION'
family() {
  local pids=("$1") i=0
  while [ $i -lt ${#pids[@]} ]; do
    for c in $(cat /proc/"${pids[$i]}"/task/*/children 2>/dev/null); do pids+=("$c"); done
    i=$((i + 1))
  done
  echo "${pids[@]}"
}
rss_kb() {
  local total=0
  for p in $(family "$1"); do
    total=$((total + $(awk '/^VmRSS:/ {print $2}' /proc/"$p"/status 2>/dev/null || echo 0)))
  done
  echo $total
}
switches() {
  local total=0 n
  for p in $(family "$1"); do
    for s in /proc/"$p"/task/*/status; do
      n=$(awk '/^voluntary_ctxt_switches:/ {print $2}' "$s" 2>/dev/null)
      total=$((total + ${n:-0}))
    done
  done
  echo $total
}
openbox --sm-disable >/dev/null 2>&1 & wm=$!
sleep 1
"$@" >/dev/null 2>&1 & app=$!
sleep 6
a=$(switches $app); sleep 10; b=$(switches $app)
echo "$(rss_kb $app) $((b - a))"
kill $app 2>/dev/null; sleep 1; kill -9 $app 2>/dev/null || true
kill $wm; wait 2>/dev/null || true
SESSION

# One program on a display of its own, with a home of its own: prints its line.
measure() {
  local name=$1; shift
  local home
  home=$(mktemp -d)
  HOME=$home XDG_CONFIG_HOME=$home/.config XDG_RUNTIME_DIR=$home xvfb-run -a \
    -s "-screen 0 1280x1024x24 -nolisten tcp" bash "$session" "$@" |
    awk -v n="$name" '{ printf "%-12s %8.1f MB %8.1f wake-ups/s\n", n, $1 / 1024, $2 / 10 }'
  rm -rf "$home"
}

echo "program      resident      idle wake-ups"
measure stelvaro "$program"
measure copyq copyq
measure flameshot flameshot
