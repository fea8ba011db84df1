#!/usr/bin/env bash
# A script played in the game's real window under a virtual X server: its
# taps reach the widgets and its screenshots are the window's own frames
# (540x960, the window's drawable), not an off-screen copy.
set -euo pipefail
binary="$1"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
cat > "$data/script.txt" <<'SCRIPT'
wait-for HomePanel 5
wait 0.5
screenshot home
tap @Btn_Bulb
wait-for BulbPanel 2
wait 0.5
screenshot hint
SCRIPT
SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1080x1920x24" "$binary" --data-dir "$data" \
    --script "$data/script.txt" --screenshot-dir "$data/shots" > "$data/out.txt" 2>&1 || {
    cat "$data/out.txt"
    echo "the script failed in the window" >&2
    exit 1
}
size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $3*256+$4 "x" $7*256+$8}'; }
for shot in home hint; do
    [ -s "$data/shots/$shot.png" ] || { echo "no screenshot $shot.png" >&2; exit 1; }
    [ "$(size "$data/shots/$shot.png")" = 540x960 ] || {
        echo "$shot.png is $(size "$data/shots/$shot.png"), not the window's 540x960" >&2
        exit 1
    }
done
if cmp -s "$data/shots/home.png" "$data/shots/hint.png"; then
    echo "the hint panel did not open: the tap did not reach the button" >&2
    exit 1
fi
