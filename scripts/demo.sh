#!/bin/sh
# The main job: builds what it runs (pcsim, both drivers, DEMO and AIINFO; the build's
# lines go to out/build.log, shown only when the build fails), then runs both drivers
# and the client programs in pcsim, printing their console output (converted from code
# page 437 for the terminal). DEMO draws its three pictures in AI modes 0 and 1 with
# PELVO-16, taken as out/demo-mode0.png, out/demo-mode1.png (rectangles),
# out/demo-lines-mode0.png, out/demo-lines-mode1.png (lines, markers and areas) and
# out/demo-text-mode0.png, out/demo-text-mode1.png (text, images, copies, cells); the
# text screen at the end, after DEMO has given the display back, goes to
# out/text-screen.png; with PELVO256 the same six pictures as out/demo256-mode0.png ...
# out/demo256-text-mode1.png.  JOBS sets the build's parallelism (default: the
# machine's cores).
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
out="$top/out"
mkdir -p "$out"
echo "Building pcsim, PELVO-16, PELVO256, DEMO and AIINFO (log: out/build.log) ..."
if ! sh "$top/scripts/build.sh" pcsim_cli pelvo16 pelvo256 demo aiinfo > "$out/build.log" 2>&1; then
    cat "$out/build.log" >&2
    echo "The build failed (log: out/build.log)" >&2
    exit 1
fi
status=0
"$top/build/pcsim/pcsim" --drive "$top/build/dos" --screenshot "$out/text-screen.png" \
    -c "PELVO-16" -c "AIINFO" \
    -c "DEMO 0" --snap "$out/demo-mode0.png" -c "DEMO 1" --snap "$out/demo-mode1.png" \
    -c "DEMO /L 0" --snap "$out/demo-lines-mode0.png" -c "DEMO /L 1" --snap "$out/demo-lines-mode1.png" \
    -c "DEMO /T 0" --snap "$out/demo-text-mode0.png" -c "DEMO /T 1" --snap "$out/demo-text-mode1.png" \
    -c "DEMO /C" -c "PELVO-16 /U" \
    -c "PELVO256 /I" -c "AIINFO" \
    -c "DEMO 0" --snap "$out/demo256-mode0.png" -c "DEMO 1" --snap "$out/demo256-mode1.png" \
    -c "DEMO /L 0" --snap "$out/demo256-lines-mode0.png" -c "DEMO /L 1" --snap "$out/demo256-lines-mode1.png" \
    -c "DEMO /T 0" --snap "$out/demo256-text-mode0.png" -c "DEMO /T 1" --snap "$out/demo256-text-mode1.png" \
    -c "DEMO /C" -c "PELVO256 /U" > "$out/console.txt" || status=$?
iconv -f CP437 -t UTF-8 "$out/console.txt"
[ "$status" = 0 ] || { echo "pcsim failed (status $status)" >&2; exit "$status"; }
echo
echo "Console output (code page 437): out/console.txt"
echo "DEMO in AI modes 0 and 1:       out/demo-mode0.png, out/demo-mode1.png,"
echo "                                out/demo-lines-mode0.png, out/demo-lines-mode1.png,"
echo "                                out/demo-text-mode0.png, out/demo-text-mode1.png"
echo "DEMO with PELVO256:             out/demo256-mode0.png, out/demo256-mode1.png,"
echo "                                out/demo256-lines-mode0.png, out/demo256-lines-mode1.png,"
echo "                                out/demo256-text-mode0.png, out/demo256-text-mode1.png"
echo "Screenshot of the text screen:  out/text-screen.png"
