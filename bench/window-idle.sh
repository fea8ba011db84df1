#!/usr/bin/env bash
# CPU use and frame rate of the game idling on its home panel in a real
# window under Xvfb, where no vertical sync is available.
#   bench/window-idle.sh [BINARY] [SECONDS]     (defaults: build/cinch, 30)
# Prints the user and system CPU seconds GNU time measured over SECONDS of
# the window left alone (the start screen, then the home panel), and the
# frames per second between frame 300 and frame 900 of a second run (two
# runs with --frames, so that the start-up cancels out). llvmpipe uses
# every core unless LP_NUM_THREADS says otherwise; the figures depend on it.
set -euo pipefail
cd "$(dirname "$0")/.."
binary="${1:-build/cinch}"
seconds="${2:-30}"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
export SDL_AUDIODRIVER=dummy

in_window() { xvfb-run -a -s "-screen 0 1080x1920x24" "$@"; }

# SIGINT closes the window the way the player would, so the run ends cleanly.
in_window /usr/bin/time -f '%U %S' -o "$data/cpu" timeout -s INT "$seconds" "$binary" --data-dir "$data/idle" \
    >/dev/null 2>&1 || true
read -r user system < <(tail -1 "$data/cpu")

wall() {
    in_window /usr/bin/time -f '%e' -o "$data/wall" "$binary" --data-dir "$data/frames$1" --frames "$1" >/dev/null 2>&1
    tail -1 "$data/wall"
}
short=$(wall 300)
long=$(wall 900)
awk -v u="$user" -v s="$system" -v t="$seconds" -v a="$short" -v b="$long" 'BEGIN {
    printf "idle window, %d s: user %.1f s + system %.1f s = %.1f CPU seconds (%.2f cores)\n", t, u, s, u + s, (u + s) / t
    printf "frames per second, frames 300 to 900: %.1f\n", 600 / (b - a)
}'
