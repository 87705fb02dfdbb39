#!/bin/sh
# The long fuzz run: random AI calls of both programs on the 512 KB and the 1 MB board,
# one pelvo-fuzz per core, each going through its own seeds (a fresh PC and 10000 calls
# per seed) until the time is up; every call is checked as in the short run of the
# tests.  Usage: sh scripts/fuzz.sh [MINUTES [CORES]] (default 60 minutes, every core).
# Writes each core's report and, after a failure, its shrunk scene into out/fuzz/ and
# the totals (calls per program, per second and per core-hour, the deepest driver stack
# with interrupts) to out/fuzz.md.  The build folder is build/ unless PELVO_BUILD names
# another; FUZZ_SEED (default 1) moves every core's seeds; JOBS sets the build's
# parallelism (default: every core).
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
build=${PELVO_BUILD:-$top/build}
minutes=${1:-60}
cores=${2:-$(nproc)}
base=${FUZZ_SEED:-1}
sh "$top/scripts/deps.sh"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target pelvo-fuzz
out="$top/out/fuzz"
rm -rf "$out"
mkdir -p "$out"
# The programs as built now: a rebuild during the run must not change what the
# shrinking replays.
cp -r "$build/dos" "$out/dos"

# Core i: PELVO-16 on even cores, PELVO256 on odd ones; the 1 MB board on cores 0, 1,
# 4, 5, ..., the 512 KB board on the others; seeds from (base * 100 + i) * 1000000.
i=0
while [ "$i" -lt "$cores" ]; do
    if [ $((i % 2)) -eq 0 ]; then program=PELVO-16; else program=PELVO256; fi
    if [ $((i / 2 % 2)) -eq 0 ]; then board=1024; else board=512; fi
    seed=$(((base * 100 + i) * 1000000))
    "$build/tools/fuzz/pelvo-fuzz" --program $program --board $board --seed $seed --calls 10000 \
        --dos "$out/dos" --minutes "$minutes" --scene "$out/core$i.scene" > "$out/core$i.txt" 2>&1 &
    i=$((i + 1))
done
status=0
wait || status=1

# Totals per program from the last line of each core's report:
# "PELVO-16/1024K: 12345 calls in 2 seeds, 600 s, 20.6 calls/s, ..., deepest stack 330 bytes (...)"
{
    echo "Fuzz run: $minutes minutes on $cores cores, seeds from $((base * 100000000))"
    echo
    echo "| Program | Calls | Core-seconds | Calls per second per core | Calls per core-hour | Deepest driver stack with interrupts | Failures |"
    echo "|---|---|---|---|---|---|---|"
    for program in PELVO-16 PELVO256; do
        failures=0
        for f in "$out"/core*.txt; do
            if grep -q "^$program/[0-9]*K seed [0-9]* call" "$f"; then failures=$((failures + 1)); fi
        done
        grep -h "^$program/[0-9]*K: " "$out"/core*.txt | awk -v p="$program" -v failures="$failures" '
            { calls += $2; secs += $7
              d = $0; sub(/.*deepest stack /, "", d); sub(/ bytes.*/, "", d)
              if (d + 0 > deep) { deep = d + 0; where = $0; sub(/.*bytes \(/, "", where); sub(/\)$/, "", where) } }
            END { printf "| %s | %d | %d | %.1f | %.0f | %d bytes (%s) | %d |\n", p, calls, secs, secs ? calls / secs : 0,
                  secs ? calls / secs * 3600 : 0, deep, where, failures }'
    done
    echo
    for f in "$out"/core*.txt; do grep -h " seed [0-9]* call " "$f" || true; done
} > "$top/out/fuzz.md"
cat "$top/out/fuzz.md"
if grep -q " seed [0-9]* call " "$out"/core*.txt; then status=1; fi
exit $status
