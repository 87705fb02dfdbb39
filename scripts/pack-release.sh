#!/bin/sh
# Packs the release archive PELVO.ZIP from a finished build: PELVO-16.COM, PELVO256.COM
# and DEMO.COM as the build made them, DOSBOX.CNF (docs/DOSBOX.CNF, the DOSBox
# configuration for a DOS user) with CR LF line ends, and README.TXT made from
# docs/README.TXT.in with the resident sizes of the build's image report filled in,
# converted to code page 437 with CR LF line ends.  The files carry one fixed date and
# mode and the archive no extra fields, so the same build packs to the same bytes.
# Usage: sh scripts/pack-release.sh BUILD_DIR OUT_DIR (prints the archive's path).
set -e
export LC_ALL=C TZ=UTC
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
zip="$out/PELVO.ZIP"
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

programs="PELVO-16.COM PELVO256.COM DEMO.COM"
for p in $programs; do cp "$build/dos/$p" "$stage/$p"; done
sed 's/$/\r/' "$top/docs/DOSBOX.CNF" > "$stage/DOSBOX.CNF"

# "PELVO256.COM: with b1m: record 466 bytes, resident 45456 bytes (...)" becomes
# s|@RESIDENT_b1m@|45456|g
sh "$top/driver/image-report.sh" "$build/driver/pelvo16.elf" "$stage/PELVO-16.COM" PELVO-16 > "$stage/report"
sh "$top/driver/image-report.sh" "$build/driver/pelvo256.elf" "$stage/PELVO256.COM" PELVO256 >> "$stage/report"
sed -n 's/^.*: with \([a-z0-9]*\): record [0-9]* bytes, resident \([0-9]*\) bytes.*$/s|@RESIDENT_\1@|\2|g/p' \
    "$stage/report" > "$stage/fill.sed"
sed -f "$stage/fill.sed" "$top/docs/README.TXT.in" > "$stage/readme.utf8"
if grep -n '@[A-Za-z0-9_]*@' "$stage/readme.utf8" >&2; then
    echo "pack-release: README.TXT.in names figures the image report does not give" >&2
    exit 1
fi
iconv -f UTF-8 -t CP437 "$stage/readme.utf8" > "$stage/readme.437"
sed 's/$/\r/' "$stage/readme.437" > "$stage/README.TXT"

cd "$stage"
chmod 644 $programs DOSBOX.CNF README.TXT
touch -d '1991-01-04 12:00:00' $programs DOSBOX.CNF README.TXT
rm -f "$zip"
zip -X -9 -q "$zip" $programs DOSBOX.CNF README.TXT
echo "$zip"
