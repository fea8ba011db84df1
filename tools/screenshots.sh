#!/usr/bin/env bash
# Regenerates docs/screenshots/ (1080x1920, 4x multisampled, rendered
# off-screen) by playing tests/scripts/screenshots.txt (then
# tests/scripts/brake-screenshots.txt, then the rope pictures of
# tests/scripts/rope-screenshots-NN.txt) in a fresh data folder,
# as a new player, with ads granted at once and the company information shown.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target cinch >/dev/null
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
mkdir -p docs/screenshots
SDL_AUDIODRIVER=dummy "$build/cinch" --headless --data-dir "$data" --ads-granted on --company-info on \
  --script tests/scripts/screenshots.txt --screenshot-dir docs/screenshots
# The out-car brake pictures, in a data folder of their own.
rm -rf "$data" && mkdir -p "$data"
SDL_AUDIODRIVER=dummy "$build/cinch" --headless --data-dir "$data" --ads-granted on \
  --script tests/scripts/brake-screenshots.txt --screenshot-dir docs/screenshots
# The rope pictures: out-car 4 dragged straight through, out-car 20 lifted, each from its own start.
for level in 04 20; do
  rm -rf "$data" && mkdir -p "$data"
  SDL_AUDIODRIVER=dummy "$build/cinch" --headless --data-dir "$data" --level "truck:${level#0}" \
    --script "tests/scripts/rope-screenshots-$level.txt" --screenshot-dir docs/screenshots
done
ls docs/screenshots
