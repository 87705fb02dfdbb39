#!/bin/sh
# Writes the figures that README.md and docs/benchmarks.md quote, from a finished build:
# each part of those files between a line "<!-- figures: NAME -->" and the next line
# "<!-- /figures -->" is replaced by what the build gives for NAME:
#   bench          pelvo-bench's tables (deterministic: pcsim's exact counts);
#   sizes          its table of image and resident sizes;
#   bench-summary  per table of pelvo-bench: its rows, the targets met, the deepest
#                  driver stack;
#   resident       the resident bytes of each program and board driver, from the image
#                  report the build prints.
# The text around the parts is written by hand and left as it is.
# Usage: sh scripts/figures.sh [--check] BUILD_DIR
#   --check  writes nothing; fails, showing the difference, when the files quote other
#            figures than the build gives (the figures test runs this).
set -e
export LC_ALL=C
top=$(cd "$(dirname "$0")/.." && pwd)
check=
if [ "$1" = "--check" ]; then check=1; shift; fi
[ $# -eq 1 ] || { echo "usage: sh scripts/figures.sh [--check] BUILD_DIR" >&2; exit 2; }
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$build/bench/pelvo-bench" "$build/dos" > "$work/bench"

# The size table: the lines after its heading up to the next heading, without the
# blank lines around them.
awk '/^### / { on = ($0 ~ /^### Image and resident size/); next } on && NF' "$work/bench" > "$work/sizes"

# Per table: rows, targets met (the "Met" column's yes among its yes and no), deepest
# driver stack (the "Driver stack bytes" column, numbers only).
awk -F'|' '
    function flush() {
        if (title == "") return
        met = (judged ? yes " of " judged : "")
        printf "| %s | %d | %s | %s |\n", title, rows, met, (deepest > 0 ? deepest : "")
    }
    /^### / { flush(); title = substr($0, 5); rows = yes = judged = deepest = met_at = stack_at = seen = 0; next }
    /^\|---/ { next }
    /^\|/ {
        if (!seen) {
            seen = 1
            for (i = 2; i < NF; ++i) {
                name = $i; gsub(/^ +| +$/, "", name)
                if (name == "Met") met_at = i
                if (name == "Driver stack bytes") stack_at = i
            }
            next
        }
        ++rows
        if (met_at) { v = $met_at; gsub(/ /, "", v); if (v == "yes") { ++yes; ++judged } else if (v == "no") ++judged }
        if (stack_at) { v = $stack_at; gsub(/ /, "", v); if (v ~ /^[0-9]+$/ && v + 0 > deepest) deepest = v + 0 }
    }
    END { flush() }
' "$work/bench" > "$work/summary.rows"
{
    echo "| Table | Rows | Targets met | Deepest driver stack (bytes) |"
    echo "|---|---:|---:|---:|"
    cat "$work/summary.rows"
} > "$work/bench-summary"

# "PELVO256.COM: with b1m: record 466 bytes, resident 56352 bytes (...)" becomes a row
# with the board driver's kind in words.
{
    echo "| Program | Board | Resident |"
    echo "|---|---|---:|"
    for program in PELVO-16:pelvo16 PELVO256:pelvo256; do
        name=${program%%:*}
        sh "$top/driver/image-report.sh" "$build/driver/${program#*:}.elf" "$build/dos/$name.COM" "$name"
    done | sed -n 's/^\(PELVO[-0-9]*\)\.COM: with \([a-z0-9]*\): record [0-9]* bytes, resident \([0-9]*\) bytes.*$/\1 \2 \3/p' |
    while read -r name record bytes; do
        case $record in
            b16) board="the family's, 512 KB or 1 MB" ;;
            b512) board="the family's, 512 KB" ;;
            b1m) board="the family's, 1 MB" ;;
            v16|bvbe) board="VESA BIOS" ;;
            *) board="board driver $record" ;;
        esac
        echo "| $name | $board | $bytes bytes |"
    done
} > "$work/resident"

# Each marked part of a file replaced by the figures of its name.
fill() {
    awk -v dir="$work" '
        /^<!-- \/figures -->$/ { skipping = 0 }
        skipping { next }
        { print }
        /^<!-- figures: [a-z-]+ -->$/ {
            name = $3
            file = dir "/" name
            if ((getline line < file) <= 0) { print "figures: no figures named " name > "/dev/stderr"; exit 1 }
            do print line; while ((getline line < file) > 0)
            close(file)
            skipping = 1
        }
    ' "$1"
}

status=0
for f in README.md docs/benchmarks.md; do
    fill "$top/$f" > "$work/new"
    if [ -n "$check" ]; then
        if ! cmp -s "$work/new" "$top/$f"; then
            echo "$f quotes other figures than the build gives; run: sh scripts/bench.sh" >&2
            diff -u "$top/$f" "$work/new" | head -40 >&2 || true
            status=1
        fi
    elif ! cmp -s "$work/new" "$top/$f"; then
        cp "$work/new" "$top/$f"
        echo "figures: rewrote $f"
    fi
done
exit $status
