/*
 * Converts wide text to UTF-8 and UTF-16 and back, and checks that a malformed sequence becomes
 * one U+FFFD.
 */
#include "Platform/Win32/Utf8.h"

#include <gtest/gtest.h>

TEST(Utf8, RoundTripsNonAscii)
{
    const std::wstring text = L"Zo\u00eb \u041c\u043e\u0441\u0442 \U0001F600";
    EXPECT_EQ(win32::Utf8ToWide(win32::WideToUtf8(text)), text);
    EXPECT_EQ(win32::Utf16ToWide(win32::WideToUtf16(text)), text);
}

TEST(Utf8, MalformedBytesBecomeReplacementCharacters)
{
    // The literal is split because the hex escape would otherwise take the b as a digit.
    EXPECT_EQ(win32::Utf8ToWide("a\xff" "b"), L"a\uFFFDb");
    EXPECT_EQ(win32::Utf8ToWide("\xe2\x82"), L"\uFFFD");
    EXPECT_EQ(win32::Utf16ToWide(u"x\xD800y"), L"x\uFFFDy");
}
