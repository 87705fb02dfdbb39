#!/bin/sh
# Prints a driver image's size and, for each board-driver record it carries, the memory
# that stays resident with it: the PSP's first 96 bytes (the resident data lies over the
# rest) + the resident data + the 512-byte stack + the resident code with the copied
# record (rounded to a paragraph).  Fails the build when a record breaks its limits, or
# when the image outgrows what DOS loads as a .COM program (65,280 bytes: the PSP and
# the image share one 64 KB segment).
elf=$1 com=$2 name=$3
sym() { nm "$elf" | awk -v s="$2" '$3 == s { print $1 }' | head -n 1; }
hex() { printf '%d' "0x$1"; }
image=$(stat -c %s "$com")
if [ "$image" -gt 65280 ]; then echo "$name: the image is $image bytes, more than a .COM program's 65280" >&2; exit 1; fi
space=$(sym "$elf" board_space)
data=$(sym "$elf" resident_data_end)
[ -n "$space" ] && [ -n "$data" ] || { echo "$name: no board_space or resident_data_end symbol" >&2; exit 1; }
space=$(hex "$space")
data=$(hex "$data")
echo "$name.COM: image $image bytes, resident code and data $((data + space)) bytes (data $data, code $space) + 640 bytes of board space"
for rec in $(nm "$elf" | awk '$3 ~ /^board_record_.*_start$/ { print $3 }'); do
    base=${rec%_start}
    start=$(hex "$(sym "$elf" "$rec")")
    end=$(hex "$(sym "$elf" "${base}_end")")
    len=$((end - start))
    if [ "$len" -gt 640 ]; then echo "$name: $base is $len bytes, more than 640" >&2; exit 1; fi
    resident=$((96 + data + 512 + (space + len + 15) / 16 * 16))
    echo "$name.COM: with ${base#board_record_}: record $len bytes, resident $resident bytes ($((resident / 16)) paragraphs)"
done
