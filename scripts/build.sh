#!/bin/sh
# Configures and builds in build/: everything, or only the targets named
# (sh scripts/build.sh pcsim_cli demo).  JOBS sets the build's parallelism (default:
# the machine's cores).
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-$(nproc)}
sh "$top/scripts/deps.sh"
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
if [ $# -gt 0 ]; then
    cmake --build "$top/build" -j "$jobs" --target "$@"
else
    cmake --build "$top/build" -j "$jobs"
fi
