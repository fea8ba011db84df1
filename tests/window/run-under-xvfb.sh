#!/usr/bin/env bash
# Opens the game's real window under a virtual X server, runs some frames
# and quits; the run must end cleanly and leave its save behind.
set -euo pipefail
binary="$1"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1080x1920x24" "$binary" --data-dir "$data" --frames 240
test -s "$data/cinch.log"
