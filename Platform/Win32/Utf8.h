#pragma once

// UTF-8 <-> wide text at the edges of the platform layer (file names, the
// command line, window titles). Malformed input never throws: each bad
// sequence becomes U+FFFD.

#include <string>
#include <string_view>

namespace win32
{
std::wstring Utf8ToWide(std::string_view text);
std::string WideToUtf8(std::wstring_view text);
// Whether the bytes are well-formed UTF-8 (plain ASCII is).
bool IsValidUtf8(std::string_view text);

// UTF-16LE, the encoding of names inside archives.
std::u16string WideToUtf16(std::wstring_view text);
std::wstring Utf16ToWide(std::u16string_view text);
}
