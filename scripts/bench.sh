#!/bin/sh
# Builds the driver programs and pelvo-bench, runs it and writes its tables of exact
# counts (instructions, port and video memory accesses, stack use, sizes, and the
# modelled times of the fills) to out/bench.md.  The build folder is build/ unless
# PELVO_BUILD names another; JOBS sets the build's parallelism (default: every core).
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
build=${PELVO_BUILD:-$top/build}
sh "$top/scripts/deps.sh"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target pelvo-bench
mkdir -p "$top/out"
"$build/bench/pelvo-bench" > "$top/out/bench.md"
cat "$top/out/bench.md"
echo "Written to out/bench.md"
