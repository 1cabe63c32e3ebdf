/*
 * Translates text between wide and narrow strings under the encoding the caller names. Byte is
 * handled in place by widening or cutting each character, UTF-8 goes to the win32 helpers, and the
 * two code pages share one pair of loops driven by a CodePage description. Another single-byte
 * page would need a table, a CodePage constant and a case in both switches.
 */
#include "Core/Base/TextEncoding.h"

#include "Platform/Win32/Utf8.h"

namespace base
{
namespace
{
// Windows-1252 bytes 0x80-0x9F; 0xA0-0xFF equal their Unicode values. The five
// unassigned bytes map to the control character of the same value, as Windows does.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Code page 437 bytes 0x80-0xFF.
constexpr char16_t kCodePage437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// A single-byte code page: bytes below first map to themselves, bytes from
// first on through the table (Windows-1252 only remaps 0x80-0x9F).
struct CodePage
{
    // Holds count entries; entry i is the Unicode value of byte first + i.
    const char16_t* table;
    unsigned first;
    unsigned count;
    // Result for a character the page lacks. NUL makes EncodeCodePage stop there, so the text is
    // cut instead of marked.
    char unmappable;
};

constexpr CodePage kAnsi = {kWindows1252High, 0x80, 32, '\0'};
constexpr CodePage kOem = {kCodePage437High, 0x80, 128, '?'};

// With kAnsi, 0x80 gives table[0] = U+20AC, while 0xE9 lies past 0x80 + 32 = 0xA0 and comes back
// as U+00E9. With kOem the table reaches up to 0xFF, so 0xE9 becomes table[0x69] = U+0398.
wchar_t DecodeByte(const CodePage& page, unsigned char b)
{
    if (b < page.first || b >= page.first + page.count)
        return b;
    return page.table[b - page.first];
}

char EncodeChar(const CodePage& page, wchar_t c)
{
    char32_t u = static_cast<char32_t>(c);
    // Values equal to their byte skip the search. For kOem the second range is empty, since first
    // + count is 0x100: U+00E9 is searched for, found at index 2 and encoded as 0x82.
    if (u < page.first || (u >= page.first + page.count && u < 0x100))
        return static_cast<char>(u);
    // Under kAnsi, U+0080 has no entry and ends up unmappable, although byte 0x80 exists and
    // stands for U+20AC.
    for (unsigned i = 0; i < page.count; ++i)
        if (page.table[i] == u)
            return static_cast<char>(page.first + i);
    return page.unmappable;
}

// Both directions of the code pages end at the first NUL of the result.
std::wstring DecodeCodePage(const CodePage& page, const std::string& text)
{
    std::wstring out;
    out.reserve(text.size());
    for (char b : text)
    {
        wchar_t c = DecodeByte(page, static_cast<unsigned char>(b));
        // Neither table holds a zero, so only a NUL byte in the input ends the loop.
        if (c == 0)
            break;
        out.push_back(c);
    }
    return out;
}

std::string EncodeCodePage(const CodePage& page, const std::wstring& text)
{
    std::string out;
    out.reserve(text.size());
    for (wchar_t c : text)
    {
        char b = EncodeChar(page, c);
        // Under kAnsi an unmappable character stops here too: "a", U+03B1, "b" gives just "a",
        // where kOem encodes all three.
        if (b == '\0')
            break;
        out.push_back(b);
    }
    return out;
}
}

std::wstring ToWide(const std::string& text, TextEncoding encoding)
{
    switch (encoding)
    {
    case TextEncoding::Byte:
    {
        // Sign-extended to a 16-bit unit, so 0x80-0xFF become U+FF80-U+FFFF and
        // ToNarrow's low byte restores them.
        std::wstring out;
        out.reserve(text.size());
        for (char b : text)
            out.push_back(static_cast<wchar_t>(static_cast<char16_t>(static_cast<signed char>(b))));
        return out;
    }
    case TextEncoding::Utf8:
        return win32::Utf8ToWide(text);
    case TextEncoding::Ansi:
        return DecodeCodePage(kAnsi, text);
    case TextEncoding::Oem:
        return DecodeCodePage(kOem, text);
    }
    // Reached only by a value outside the enum.
    return std::wstring();
}

std::string ToNarrow(const std::wstring& text, TextEncoding encoding)
{
    switch (encoding)
    {
    case TextEncoding::Byte:
    {
        std::string out;
        out.reserve(text.size());
        // The upper bits are dropped unchecked, so U+FFE9 and U+00E9 both give 0xE9. Unlike in the
        // code pages, NULs are kept.
        for (wchar_t c : text)
            out.push_back(static_cast<char>(c & 0xFF));
        return out;
    }
    case TextEncoding::Utf8:
        return win32::WideToUtf8(text);
    case TextEncoding::Ansi:
        return EncodeCodePage(kAnsi, text);
    case TextEncoding::Oem:
        return EncodeCodePage(kOem, text);
    }
    return std::string();
}
}
