#!/bin/sh
# The main job: builds everything, then runs both drivers and a client program in
# pcsim, printing their console output (converted from code page 437 for the
# terminal) and writing a screenshot of the text screen to out/text-screen.png.
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
sh "$top/scripts/build.sh"
mkdir -p "$top/out"
status=0
"$top/build/pcsim/pcsim" --drive "$top/build/dos" --screenshot "$top/out/text-screen.png" \
    -c "PELVO-16" -c "AIINFO" -c "PELVO-16 /U" \
    -c "PELVO256 /I" -c "AIINFO" -c "PELVO256 /U" > "$top/out/console.txt" || status=$?
iconv -f CP437 -t UTF-8 "$top/out/console.txt"
[ "$status" = 0 ] || { echo "pcsim failed (status $status)" >&2; exit "$status"; }
echo
echo "Console output (code page 437): out/console.txt"
echo "Screenshot of the text screen:  out/text-screen.png"
