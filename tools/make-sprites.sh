#!/usr/bin/env bash
# Rebuilds the interface sprites in assets/Sprites/UI/ from tools/make-sprites.cpp.
# The PNGs are committed; run this only to change them.
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -O2 -Wall -Wextra -o "$work/make-sprites" tools/make-sprites.cpp
mkdir -p assets/Sprites/UI
"$work/make-sprites" assets/Sprites/UI
