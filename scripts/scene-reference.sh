#!/bin/sh
# Renews the stored reference of every scene's dumps (tests/scenes/reference/) from this
# build's programs in pcsim.  Only the runs whose dumps changed are rewritten; their dump
# files and pictures of their changed screens go to out/scene-reference/ (emptied first),
# for a person to look at before the new reference is committed.
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
sh "$top/scripts/build.sh"
out="$top/out/scene-reference"
rm -rf "$out"
mkdir -p "$out"
PELVO_RENEW_REFERENCE="$out" "$top/build/tests/scene_tests" --gtest_filter='Scenes/SceneReference.*' --gtest_brief=1
echo "Changed runs (pictures and dump files in out/scene-reference/):"
git -C "$top" status --short -- tests/scenes/reference
