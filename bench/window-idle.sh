#!/usr/bin/env bash
# CPU use and frame rate of the game idling on its home panel in a real
# window under Xvfb, where no vertical sync is available.
#   bench/window-idle.sh [BINARY] [SECONDS]     (defaults: build/cinch, 30)
# Prints the user and system CPU seconds GNU time measured over SECONDS of
# the window left alone (the start screen, then the home panel), and the
# frames per second of that run as the window loop reports them at its end.
# A binary that does not report them (one from before the loop was paced)
# is timed over two more runs with --frames 300 and 900 instead, so that
# its start-up cancels out. llvmpipe uses every core unless LP_NUM_THREADS
# says otherwise; the figures depend on it.
set -euo pipefail
cd "$(dirname "$0")/.."
binary="${1:-build/cinch}"
seconds="${2:-30}"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
export SDL_AUDIODRIVER=dummy

in_window() { xvfb-run -a -s "-screen 0 1080x1920x24" "$@"; }

# SIGINT stops the game the way closing the window does.
in_window /usr/bin/time -f '%U %S' -o "$data/cpu" timeout -s INT "$seconds" "$binary" --data-dir "$data/idle" \
    >"$data/out.txt" 2>&1 || true
read -r user system < <(tail -1 "$data/cpu")
awk -v u="$user" -v s="$system" -v t="$seconds" 'BEGIN {
    printf "idle window, %d s: user %.1f s + system %.1f s = %.1f CPU seconds (%.2f cores)\n", t, u, s, u + s, (u + s) / t
}'

if rate=$(grep -o '\[window\] [0-9]* frames in .* per second' "$data/out.txt"); then
    echo "frames: ${rate#\[window\] }"
    exit 0
fi
wall() {
    in_window /usr/bin/time -f '%e' -o "$data/wall" "$binary" --data-dir "$data/frames$1" --frames "$1" >/dev/null 2>&1
    tail -1 "$data/wall"
}
short=$(wall 300)
long=$(wall 900)
awk -v a="$short" -v b="$long" 'BEGIN { printf "frames per second, frames 300 to 900: %.1f\n", 600 / (b - a) }'
