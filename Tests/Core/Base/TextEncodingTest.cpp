/*
 * Checks the conversions between wide text and bytes in UTF-8, plain byte, ANSI and OEM form, and
 * then Base64 in both directions. Valid text is mostly converted there and back, while malformed
 * or unmappable input pins down what replaces a character or where the result ends. Expected bytes
 * are written as escapes, so they do not depend on how the source is encoded.
 */
#include "Core/Base/Base64.h"
#include "Core/Base/TextEncoding.h"

#include <gtest/gtest.h>

using base::TextEncoding;

TEST(TextEncoding, Utf8RoundTripsOutsideTheBasicPlane)
{
    // With a 16-bit wchar_t the last character is a surrogate pair, which has to become one
    // four-byte sequence rather than two of three bytes.
    const std::wstring text = L"Gr\u00fc\u00dfe \u4e16\U0001F600";
    const std::string utf8 = base::ToNarrow(text, TextEncoding::Utf8);
    // The literal is split before the 'e' because a hex escape swallows every hex digit that
    // follows it.
    EXPECT_EQ(utf8, "Gr\xC3\xBC\xC3\x9F" "e \xE4\xB8\x96\xF0\x9F\x98\x80");
    EXPECT_EQ(base::ToWide(utf8, TextEncoding::Utf8), text);
}

TEST(TextEncoding, MalformedUtf8BecomesReplacementCharacters)
{
    struct Case
    {
        const char* bytes;
        const wchar_t* expected;
    };
    // Each malformed sequence yields a single U+FFFD however many bytes it has, and the ASCII
    // character after it survives.
    const Case cases[] = {
        {"a\xFF" "b", L"a\uFFFDb"},              // byte that never starts a sequence
        {"a\xC3", L"a\uFFFD"},                    // sequence cut off at the end
        {"\xE4\xB8" "x", L"\uFFFDx"},             // sequence cut off by an ASCII byte
        {"\xC0\xAF", L"\uFFFD"},                 // overlong form of '/'
        {"\xED\xA0\x80", L"\uFFFD"},             // encoded surrogate
        {"\xF4\x90\x80\x80" "z", L"\uFFFDz"},     // beyond U+10FFFF
    };
    for (const Case& c : cases)
    {
        std::wstring wide;
        EXPECT_NO_THROW(wide = base::ToWide(c.bytes, TextEncoding::Utf8));
        EXPECT_EQ(wide, c.expected);
    }
}

TEST(TextEncoding, UnpairedSurrogatesBecomeReplacementCharacters)
{
    std::wstring text = L"a";
    // A high surrogate followed by 'b' instead of a low one. It is pushed as a number because a
    // universal character name may not denote a surrogate.
    text.push_back(static_cast<wchar_t>(0xD800));
    text.push_back(L'b');
    std::string utf8;
    EXPECT_NO_THROW(utf8 = base::ToNarrow(text, TextEncoding::Utf8));
    EXPECT_EQ(utf8, "a\xEF\xBF\xBD" "b");
}

TEST(TextEncoding, BytesWidenSignExtendedAndRoundTrip)
{
    const std::string bytes = "A\x7F\x80\xFF";
    const std::wstring wide = base::ToWide(bytes, TextEncoding::Byte);
    ASSERT_EQ(wide.size(), 4u);
    EXPECT_EQ(wide[0], L'A');
    EXPECT_EQ(wide[1], L'\x7F');
    // As a signed char 0x80 is -128, which widens to 0xFF80; unsigned widening would give 0x0080.
    EXPECT_EQ(wide[2], static_cast<wchar_t>(0xFF80));
    EXPECT_EQ(wide[3], static_cast<wchar_t>(0xFFFF));
    EXPECT_EQ(base::ToNarrow(wide, TextEncoding::Byte), bytes);
}

TEST(TextEncoding, AnsiIsWindows1252)
{
    // 0x80 and 0x9F fall in the range where Windows-1252 differs from Latin-1, so a plain widening
    // of the bytes would fail here.
    EXPECT_EQ(base::ToWide("\x80 \xE9\x9F", TextEncoding::Ansi), L"\u20AC \u00E9\u0178");
    EXPECT_EQ(base::ToNarrow(L"\u20AC \u00E9\u0178", TextEncoding::Ansi), "\x80 \xE9\x9F");
}

TEST(TextEncoding, AnsiEndsBeforeTheFirstUnmappableCharacterOrNul)
{
    EXPECT_EQ(base::ToNarrow(L"abc\u4e16def", TextEncoding::Ansi), "abc");
    EXPECT_EQ(base::ToNarrow(L"\U0001F600", TextEncoding::Ansi), "");
    // The explicit length keeps the NUL and "cd" in the input; the conversion itself has to stop
    // at the NUL.
    EXPECT_EQ(base::ToWide(std::string("ab\0cd", 5), TextEncoding::Ansi), L"ab");
    EXPECT_EQ(base::ToNarrow(L"", TextEncoding::Ansi), "");
}

TEST(TextEncoding, OemIsCodePage437)
{
    EXPECT_EQ(base::ToWide("\x80\x81\xB0\xE1", TextEncoding::Oem), L"\u00C7\u00FC\u2591\u00DF");
    EXPECT_EQ(base::ToNarrow(L"\u00C7\u00FC\u2591\u00DF", TextEncoding::Oem), "\x80\x81\xB0\xE1");
    // Unlike ANSI, an unmappable character becomes '?' and the text goes on.
    EXPECT_EQ(base::ToNarrow(L"a\u20ACb", TextEncoding::Oem), "a?b");
}

TEST(Base64, EncodesTheStandardVectors)
{
    struct Case
    {
        const char* plain;
        const char* encoded;
    };
    // Lengths 0 to 6 cover each remainder of a division by 3: one byte left over gives "==", two
    // give "=".
    const Case cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const Case& c : cases)
    {
        std::string plain = c.plain;
        std::vector<unsigned char> bytes(plain.begin(), plain.end());
        EXPECT_EQ(base::Base64Encode(bytes), c.encoded);
        EXPECT_EQ(base::Base64Decode(c.encoded), bytes) << c.encoded;
    }
}

TEST(Base64, RoundTripsEveryByteAndStopsAtForeignCharacters)
{
    std::vector<unsigned char> all;
    for (int i = 0; i < 256; ++i)
        all.push_back(static_cast<unsigned char>(i));
    EXPECT_EQ(base::Base64Decode(base::Base64Encode(all)), all);

    const std::vector<unsigned char> foo = {'f', 'o', 'o'};
    // Decoding ends at the first character outside the alphabet, a '=' in the middle included, and
    // keeps what came before it.
    EXPECT_EQ(base::Base64Decode("Zm9v\nYmFy"), foo);
    EXPECT_EQ(base::Base64Decode("Zm9v=YmFy"), foo);
}
