# Turns a binary file into a C++ source defining `const unsigned char NAME[]` and its size.
# Usage: cmake -DIN=file.bin -DOUT=file.cpp -DNAME=symbol -P embed.cmake
file(READ ${IN} hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")
file(WRITE ${OUT} "// Generated from ${IN}; do not edit.\n#include <cstddef>\n"
    "namespace pcsim {\nextern const unsigned char ${NAME}[] = {${bytes}};\n"
    "extern const size_t ${NAME}_size = ${size};\n}\n")
