#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game on the default data.
set -euo pipefail
source "$(dirname "$0")/Tools/setup.sh"
lw_build

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$LW_BUILD/MossgateRampart" --data_path "$LW_BUILD/data" "$@"
fi

# No display: run on a virtual X display for a few seconds and keep a screenshot.
export DISPLAY=:97
Xvfb "$DISPLAY" -screen 0 1920x1080x24 -wr -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null || true' EXIT
sleep 1
"$LW_BUILD/MossgateRampart" --data_path "$LW_BUILD/data" "$@" &
game_pid=$!
sleep "${LW_RUN_SECONDS:-5}"
shot="$LW_BUILD/screenshot.png"
import -window root "$shot" && echo "No display: the game ran on a virtual display; screenshot saved to $shot"
kill "$game_pid" 2>/dev/null || true
wait "$game_pid" 2>/dev/null || true
