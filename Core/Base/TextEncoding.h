#pragma once

// Conversions between wide and narrow text; every call names its encoding.

#include <string>

namespace base
{
enum class TextEncoding : int
{
    Byte = 0, // one byte per character, sign-extended to 16 bits when widened
    Utf8 = 1,
    Ansi = 2, // the system code page: Windows-1252
    Oem = 3,  // the OEM code page: 437
};

// Malformed UTF-8 or UTF-16 never fails: each bad sequence becomes U+FFFD.
// Ansi and Oem results end at the first NUL; a character that Ansi cannot
// represent becomes NUL (so the result ends just before it), Oem uses '?'.
std::wstring ToWide(const std::string& text, TextEncoding encoding);
std::string ToNarrow(const std::wstring& text, TextEncoding encoding);
}
