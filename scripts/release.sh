#!/bin/sh
# Builds the DOS programs and packs the release archive for DOS users: out/PELVO.ZIP
# with both drivers, the demo, DOSBOX.CNF and README.TXT (scripts/pack-release.sh).
# JOBS sets the build's parallelism (default: the machine's cores).
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
sh "$top/scripts/deps.sh"
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$top/build" -j "${JOBS:-$(nproc)}" --target pelvo16 pelvo256 demo
zip=$(sh "$top/scripts/pack-release.sh" "$top/build" "$top/out")
echo "Release archive: $zip"
