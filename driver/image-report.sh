#!/bin/sh
# Prints a driver image's size and, for each board-driver record it carries, the memory
# that stays resident with it: PSP + image up to the end of the copied record (rounded
# to a paragraph) + the 512-byte stack.  Fails the build when a record breaks its limits.
elf=$1 com=$2 name=$3
sym() { nm "$elf" | awk -v s="$2" '$3 == s { print $1 }' | head -n 1; }
hex() { printf '%d' "0x$1"; }
image=$(stat -c %s "$com")
space=$(sym "$elf" board_space)
[ -n "$space" ] || { echo "$name: no board_space symbol" >&2; exit 1; }
space=$(hex "$space")
echo "$name.COM: image $image bytes, resident code and data $space bytes + 512 bytes of board space"
for rec in $(nm "$elf" | awk '$3 ~ /^board_record_.*_start$/ { print $3 }'); do
    base=${rec%_start}
    start=$(hex "$(sym "$elf" "$rec")")
    end=$(hex "$(sym "$elf" "${base}_end")")
    len=$((end - start))
    if [ "$len" -gt 512 ]; then echo "$name: $base is $len bytes, more than 512" >&2; exit 1; fi
    resident=$((256 + (space + len + 15) / 16 * 16 + 512))
    echo "$name.COM: with ${base#board_record_}: record $len bytes, resident $resident bytes ($((resident / 16)) paragraphs)"
done
