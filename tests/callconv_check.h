// Reads CALLCONV.DAT, the record of the CALLCONV client's calls, and checks every call
// against the calling convention of the INT 7Fh query and the AI entries.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace callconv_test {

// Problems found in the file, one line each; empty when every call kept the convention.
// `entry_table_offset` is where the program's entry table lies in its segment.
std::vector<std::string> check_file(const std::string& bytes, uint16_t entry_table_offset);

}  // namespace callconv_test
