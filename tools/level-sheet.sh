#!/usr/bin/env bash
# Regenerates docs/screenshots/levels.png: every level's home view (the level
# placed and settled under the home panel) on one contact sheet, out-car
# levels in the top rows, in-car levels below, rendered off-screen at
# 1080x1920 with 4x multisampling. It prints where each vehicle sits on the
# screen and fails when one breaks the framing rule. Extra arguments go to
# cinch, e.g. --screen 1536x2048 or --levels truck:1-5 (then write elsewhere with
# SHEET=/tmp/sheet.png).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
sheet=${SHEET:-docs/screenshots/levels.png}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target cinch >/dev/null
mkdir -p "$(dirname "$sheet")"
SDL_AUDIODRIVER=dummy "$build/cinch" --headless --level-sheet "$sheet" "$@"
