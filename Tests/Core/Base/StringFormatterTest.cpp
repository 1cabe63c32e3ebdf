/*
 * Feeds format strings and arguments to the formatter and compares the resulting text and error
 * flag with tables of expected values. A table row keeps its argument in a variant, which is
 * visited so that the formatter receives the argument's real type. The rows run once with char and
 * once with wchar_t, so both widths have to agree. Other tests drive the formatter or FormatSpec
 * directly, for instance to pass several arguments or to append to an outside string.
 */
#include "Core/Base/StringFormatter.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <variant>

namespace
{
using Argument = std::variant<int, unsigned, float, const char*>;

struct Case
{
    const char* format;
    Argument argument;
    const char* expected;
    bool error = false;
};

// Casts each char on its own, which keeps the text intact only for ASCII; the test with an
// accented directive therefore uses a wide literal.
template <class Char>
std::basic_string<Char> Widen(const char* text)
{
    std::basic_string<Char> out;
    for (; *text; ++text)
        out.push_back(static_cast<Char>(*text));
    return out;
}

template <class Char>
void Expect(const Case& c)
{
    base::StringFormatter<Char> formatter(Widen<Char>(c.format));
    std::visit(
        [&](auto value) {
            // Taking value by copy makes its type exactly const char*. With a reference parameter
            // the comparison would fail and text would reach the formatter unconverted.
            if constexpr (std::is_same_v<decltype(value), const char*>)
                formatter << Widen<Char>(value);
            else
                formatter << value;
        },
        c.argument);
    // Must run before Result is read: text behind the last directive, such as the '|' in "%-5d|",
    // belongs to the result.
    formatter.CopyRest();
    EXPECT_EQ(formatter.Result(), Widen<Char>(c.expected)) << "format \"" << c.format << "\"";
    EXPECT_EQ(formatter.HasError(), c.error) << "format \"" << c.format << "\"";
}

void ExpectBothWidths(const Case& c)
{
    Expect<char>(c);
    Expect<wchar_t>(c);
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInfinity = std::numeric_limits<float>::infinity();
}

TEST(StringFormatter, FloatExamples)
{
    // Exponents have three digits. With %g trailing zeros go, 0.0625 stays fixed and 0.00005 turns
    // exponential. A precision of 10 still yields only seven decimals for 0.5.
    const Case cases[] = {
        {"%f", 1.5f, "1.500000"},
        {"%.2e", 1.5f, "1.50e+000"},
        {"%g", 1.5f, "1.5"},
        {"%g", 0.00005f, "5e-005"},
        {"%g", 0.0625f, "0.0625"},
        {"%.10f", 0.5f, "0.5000000"},
    };
    for (const Case& c : cases)
        ExpectBothWidths(c);
}

TEST(StringFormatter, DirectiveEdgeCases)
{
    // Zero padding goes behind the sign or prefix, which count towards the width: "0X00FF" is 6
    // characters. '=' centres, giving "-5" one blank on each side. A '-' after the width is no
    // longer a flag, so "%5-d" sets the error and leaves "-d" as text.
    const Case cases[] = {
        {"%04d", -5, "-005"},
        {"%4d", -5, "  -5"},
        {"%-4d", -5, "-5  "},
        {"%=4d", -5, " -5 "},
        {"%#x", 255, "0xff"},
        {"%#06X", 255, "0X00FF"},
        {"%b", 5, "101"},
        {"%%d", 7, "%d"},
        {"%5-d", 7, "-d", true},
        {"%f", kNaN, "NaN"},
    };
    for (const Case& c : cases)
        ExpectBothWidths(c);
}

TEST(StringFormatter, IntegersAndText)
{
    // '+' and blank affect signed values only, and '0' does not zero-fill text. The argument's
    // type outranks the letter: %d with 1.5f prints "1.5". INT_MIN is listed because its magnitude
    // does not fit an int.
    const Case cases[] = {
        {"%d", INT_MIN, "-2147483648"},
        {"%x", -1, "ffffffff"},
        {"%o", 8, "10"},
        {"%#o", 8, "010"},
        {"%u", 4000000000u, "4000000000"},
        {"%+d", 5, "+5"},
        {"% d", 5, " 5"},
        {"%+u", 5u, "5"},
        {"%-5d|", 7, "7    |"},
        {"[%5s]", "ab", "[   ab]"},
        {"[%-5s]", "ab", "[ab   ]"},
        {"[%05.2s]", "ab", "[   ab]"},
        {"%ld", 12, "12"},
        {"%s", 12, "12"},
        {"%d", 1.5f, "1.5"},
    };
    for (const Case& c : cases)
        ExpectBothWidths(c);
}

TEST(StringFormatter, FloatStylesRoundingAndLimits)
{
    // %g stays fixed for 0.0001 and 123456 but turns exponential for 0.00001 and 1234567; 999999.7
    // does so too because it rounds to 1000000 at six digits. Exact halves round up in size, 0.125
    // to 0.13. Negative zero loses its sign, while infinity carries one even when positive.
    const Case cases[] = {
        // A mantissa that rounds up to ten is renormalised.
        {"%.2e", 9.999f, "1.00e+001"},
        {"%e", 0.01f, "1.000000e-002"},
        {"%g", 999999.7f, "1e+006"},
        {"%f", 9.9999999f, "10.000000"},
        {"%.2f", 0.125f, "0.13"},
        {"%.3g", 3.14159f, "3.14"},
        {"%g", 100.0f, "100"},
        {"%g", 123456.0f, "123456"},
        {"%g", 1234567.0f, "1.23457e+006"},
        {"%g", 0.0001f, "0.0001"},
        {"%G", 0.00001f, "1E-005"},
        {"%+g", 2.0f, "+2"},
        {"%g", -2.5f, "-2.5"},
        {"%g", 0.0f, "0"},
        {"%f", -0.0f, "0.000000"},
        {"%.2e", 0.0f, "0.00e+000"},
        {"%e", 3.0e38f, "3.000000e+038"},
        {"%g", 1.0e-45f, "1.4013e-045"},
        {"%6.1f", 2.25f, "   2.3"},
        {"%f", -kInfinity, "-INF"},
        {"%g", kInfinity, "+INF"},
    };
    for (const Case& c : cases)
        ExpectBothWidths(c);
}

TEST(StringFormatter, FixedStyleOfHugeValueKeepsAllIntegerDigits)
{
    base::StringFormatter<char> formatter("%f");
    formatter << 1.0e30f;
    formatter.CopyRest();
    const std::string& text = formatter.Result();
    // 1e30 has 31 integer digits; the point and six decimals add 7.
    ASSERT_EQ(text.size(), 31u + 7u);
    // The float nearest to 1e30 is about 1.000000015e30, hence the 1 in ninth place.
    EXPECT_EQ(text.substr(0, 9), "100000001");
    EXPECT_EQ(text.substr(31), ".000000");
}

TEST(StringFormatter, MalformedAndUnusedDirectives)
{
    // A '%' at the very end stays as text, and one followed only by a width vanishes; neither is
    // an error. An unknown letter drops the '%', stays as text and sets the error. A directive
    // left without an argument prints nothing, so "a%db%dc" gives "a1bc".
    const Case cases[] = {
        {"50%", 1, "50%"},
        {"x%5", 1, "x5"},
        {"%q", 1, "q", true},
        {"%*d", 1, "*d", true},
        {"a%db%dc", 1, "a1bc"},
        {"no directive", 1, "no directive"},
    };
    for (const Case& c : cases)
        ExpectBothWidths(c);

    base::StringFormatter<wchar_t> nonAscii(L"%\u00e9!");
    nonAscii.CopyRest();
    EXPECT_EQ(nonAscii.Result(), L"\u00e9!");
    EXPECT_TRUE(nonAscii.HasError());
}

TEST(StringFormatter, ArgumentsAfterTheLastDirectiveAreIgnored)
{
    base::StringFormatter<wchar_t> formatter(L"%d-%s.");
    formatter << 4 << L"four" << 5 << 6.0f;
    EXPECT_TRUE(formatter.Done());
    formatter.CopyRest();
    EXPECT_EQ(formatter.Result(), L"4-four.");
}

TEST(StringFormatter, BrokenWidthIsBounded)
{
    base::StringFormatter<char> formatter("%99999999999d");
    // The width is far beyond a 32-bit int, yet the output has to stop at 1024 characters.
    formatter << 1;
    formatter.CopyRest();
    EXPECT_EQ(formatter.Result().size(), 1024u);
}

TEST(FormatSpec, StandAloneConversions)
{
    base::FormatSpec<wchar_t> padded(3, 0);
    padded.PutInt(7);
    EXPECT_EQ(padded.Text(), L"  7");

    // No width and a precision of 2 significant digits, so 1.25 becomes "1.3". Successive Put
    // calls append to the same text.
    base::FormatSpec<wchar_t> general(0, 2);
    general.PutFloat(1.25f);
    general.PutText(L"|", 1);
    general.PutUInt(9u);
    EXPECT_EQ(general.Text(), L"1.3|9");

    std::string external = "gold: ";
    // Given an outside string, the conversions append behind its content and the object's own text
    // stays empty.
    base::FormatSpec<char> appending(0, 0, &external);
    appending.PutInt(120);
    EXPECT_EQ(external, "gold: 120");
    EXPECT_TRUE(appending.Text().empty());
}
