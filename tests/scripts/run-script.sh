#!/usr/bin/env bash
# Plays a shipped script on a fresh data folder and compares the level and
# skip-offer events in analytics.jsonl and the game's log lines with
# SCRIPT.expected: headless, or with `window` in the game's real window under
# a virtual X server, on the window's own clock.
set -euo pipefail
binary="$1"
script="$2"
mode="${3:-headless}"
expected="${script%.txt}.expected"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
run=("$binary" --headless)
[ "$mode" = window ] && run=(xvfb-run -a -s "-screen 0 1080x1920x24" "$binary")
SDL_AUDIODRIVER=dummy "${run[@]}" --data-dir "$data" --script "$script" > "$data/out.txt" 2>&1 || {
    cat "$data/out.txt"
    echo "the script failed" >&2
    exit 1
}
{
    # The level and skip-offer events only: ad requests and play-time
    # milestones vary with settings.
    grep -oE '"arguments":\["(Level|ADSkipCurLevel)[A-Za-z]*","[^"]*"\],"gameTime":[^,]*,"method":"SendEvent"' "$data/analytics.jsonl" |
        sed -E 's/"arguments":\["([^"]*)","([^"]*)"\].*/\1 \2/'
    echo "--- log"
    # The game's lines, without the ad layer's and the host's traces.
    grep -vE 'color=|AdEventInterface|Advertisement|^\[info\] \[' "$data/out.txt" | sed -E 's/^\[(info|warning|error)\] //'
} > "$data/actual.txt"
if ! diff <(grep -v '^#' "$expected") "$data/actual.txt"; then
    echo "$(basename "$script"): the events or log lines differ from $(basename "$expected")" >&2
    exit 1
fi
