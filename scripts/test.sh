#!/bin/sh
# Builds everything and runs every test (pcsim and DOSBox ones).
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
sh "$top/scripts/build.sh"
cd "$top/build"
ctest --output-on-failure -j "$(nproc)"
