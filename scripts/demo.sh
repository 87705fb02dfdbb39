#!/bin/sh
# The main job: builds everything, then runs both drivers and a client in pcsim,
# printing their console output and writing a screenshot of the text screen to out/.
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
sh "$top/scripts/build.sh"
mkdir -p "$top/out"
"$top/build/pcsim/pcsim" --drive "$top/build/dos" --screenshot "$top/out/text-screen.png" \
    -c "PELVO-16" -c "AIINFO" -c "PELVO-16 /U" \
    -c "PELVO256 /I" -c "AIINFO" -c "PELVO256 /U"
echo "Screenshot: out/text-screen.png"
