#!/bin/sh
# Builds the driver programs and pelvo-bench, runs it and writes its tables of exact
# counts (instructions, port and video memory accesses, stack use, sizes, and the
# modelled times of the calls) into docs/benchmarks.md, and the summary and sizes that
# README.md quotes (scripts/figures.sh).  The build folder is build/ unless PELVO_BUILD
# names another; JOBS sets the build's parallelism (default: every core).
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
build=${PELVO_BUILD:-$top/build}
sh "$top/scripts/deps.sh"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target pelvo-bench pelvo16 pelvo256
sh "$top/scripts/figures.sh" "$build"
echo "Figures written: docs/benchmarks.md and README.md"
