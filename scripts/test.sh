#!/bin/sh
# Builds everything and runs every test (pcsim and DOSBox ones).  JOBS sets the
# parallelism of the build and of ctest (default: the machine's cores).
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
sh "$top/scripts/build.sh"
cd "$top/build"
ctest --output-on-failure -j "${JOBS:-$(nproc)}"
