/*
 * Converts between UTF-8, UTF-16 and wide strings of one code point per element. Malformed input
 * does not fail a conversion: what cannot be represented becomes U+FFFD, so a round trip may alter
 * bad text. IsValidUtf8 lets a caller find out beforehand.
 */
#include "Platform/Win32/Utf8.h"

#include <utf8cpp/utf8.h>

#include <iterator>

namespace win32
{
namespace
{
constexpr char32_t kReplacement = 0xFFFD;

bool IsScalarValue(char32_t c)
{
    return c < 0x110000 && (c < 0xD800 || c > 0xDFFF);
}
}

std::wstring Utf8ToWide(std::string_view text)
{
    std::string valid;
    // Has to come first, since utf8to32 throws on malformed input.
    utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(valid), kReplacement);
    std::wstring out;
    static_assert(sizeof(wchar_t) == 4, "wide strings hold one code point per character here");
    utf8::utf8to32(valid.begin(), valid.end(), std::back_inserter(out));
    return out;
}

std::string WideToUtf8(std::wstring_view text)
{
    std::string out;
    for (wchar_t w : text)
    {
        char32_t c = static_cast<char32_t>(w);
        // utf8::append throws on surrogates and on values above 0x10FFFF, so these are replaced
        // beforehand.
        utf8::append(IsScalarValue(c) ? c : kReplacement, std::back_inserter(out));
    }
    return out;
}

bool IsValidUtf8(std::string_view text)
{
    return utf8::is_valid(text.begin(), text.end());
}

std::u16string WideToUtf16(std::wstring_view text)
{
    std::u16string out;
    for (wchar_t w : text)
    {
        char32_t c = static_cast<char32_t>(w);
        if (!IsScalarValue(c))
            c = kReplacement;
        if (c >= 0x10000)
        {
            // Splits the 20 bits left into a surrogate pair: 0x1F600 becomes 0xF600, giving 0xD800
            // + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        }
        else
        {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

std::wstring Utf16ToWide(std::u16string_view text)
{
    std::wstring out;
    for (size_t i = 0; i < text.size(); ++i)
    {
        char32_t c = text[i];
        // Joins a high surrogate with the low one after it and skips both; one without its
        // partner, also at the end of the text, is replaced.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
        {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        else if (c >= 0xD800 && c <= 0xDFFF)
        {
            c = kReplacement;
        }
        out.push_back(static_cast<wchar_t>(c));
    }
    return out;
}
}
