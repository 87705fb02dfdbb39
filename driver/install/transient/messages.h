// The installer's console texts, each ending in the '$' that DOS function 09h stops at.
#pragma once

namespace msg {

inline constexpr char vector_in_use[] =
    "  Error: Interrupt vector 7Fh already in use.         \r\n"
    "         Use /F flag to use this vector anyway.       \r\n$";
inline constexpr char already_installed[] =
    "  Error: Emulation program is already installed.      \r\n"
    "         Use /U flag to unload the installed program. \r\n$";
// After already_installed when the resident copy is the other program of the pair,
// which only its own /U removes.
inline constexpr char pelvo16_resident[] =
    "  PELVO-16 is resident: remove it with PELVO-16 /U    \r\n$";
inline constexpr char pelvo256_resident[] =
    "  PELVO256 is resident: remove it with PELVO256 /U    \r\n$";
static_assert(sizeof pelvo16_resident == 54 + 3 + 1 && sizeof pelvo256_resident == sizeof pelvo16_resident);
inline constexpr char bad_command_line[] =
    "  Unrecognized command line parameter.  Use one of:   \r\n"
    "      /F     to force installation (steal INT 7Fh)    \r\n"
    "      /I     to enable int 10 (do not steal INT 10h)  \r\n"
    "      /U     to uninstall currently resident program  \r\n$";
inline constexpr char no_board[] =
    "  Error: Missing or unrecognized SuperVGA board       \r\n$";
inline constexpr char no_resident_copy[] =
    "  Error: Missing or unrecognized TSR at INT 7F        \r\n"
    "         cannot perform the unload request            \r\n$";
inline constexpr char cannot_restore[] =
    "  Error: INT 10 or INT 7F cannot be restored,         \r\n"
    "         cannot perform the unload request            \r\n$";
inline constexpr char not_installed[] =
    "  AI emulation program was not installed              \x07\r\n$";
inline constexpr char installed[] = "  AI emulation program is now installed with: $";
inline constexpr char removed[] = "  Previously installed version was successfully uninstalled \r\n$";

}  // namespace msg
