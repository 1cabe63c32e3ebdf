/*
 * Checks splitting delimited text into trimmed tokens, reading numbers with the stream operator,
 * and the helpers that trim blanks or remove a character. A template collects tokens until
 * NextToken reports the end, so narrow and wide texts can be compared as whole lists.
 */
#include "Core/Base/Tokenizer.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
template <class CharT>
std::vector<std::basic_string<CharT>> Tokens(const std::basic_string<CharT>& text, CharT delimiter, bool skipEmpty)
{
    base::BasicTokenizer<CharT> tokenizer(text, delimiter, skipEmpty);
    std::vector<std::basic_string<CharT>> tokens;
    std::basic_string<CharT> token;
    // The same string serves each call, so NextToken has to replace its content, with an empty
    // token too.
    while (tokenizer.NextToken(&token))
        tokens.push_back(token);
    return tokens;
}

using Narrow = std::vector<std::string>;
}

TEST(Tokenizer, SplitsAndTrimsTokens)
{
    struct Case
    {
        std::string text;
        bool skipEmpty;
        Narrow expected;
    };
    // Without skipping, n delimiters give n + 1 tokens, so an empty text gives one empty token and
    // "a,b," ends with one. Trimming comes before the empty test, so a token made of blanks is
    // skipped as well.
    const Case cases[] = {
        {"a,,b", false, {"a", "", "b"}},
        {"a,,b", true, {"a", "b"}},
        {"", false, {""}},
        {"", true, {}},
        {" \t a \t, b ,c\t", false, {"a", "b", "c"}},
        {"a,  \t ,b", true, {"a", "b"}},
        {"a,b,", false, {"a", "b", ""}},
        {"a,b, ", true, {"a", "b"}},
        {",a", false, {"", "a"}},
        {"single", false, {"single"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Tokens(c.text, ',', c.skipEmpty), c.expected) << '"' << c.text << "\" skip " << c.skipEmpty;
}

TEST(Tokenizer, NullTokenSkipsOne)
{
    base::Tokenizer tokenizer("a;b;c", ';', false);
    std::string token;
    // A null target still consumes a token, here "a".
    EXPECT_TRUE(tokenizer.NextToken(nullptr));
    EXPECT_TRUE(tokenizer.NextToken(&token));
    EXPECT_EQ(token, "b");
}

TEST(Tokenizer, ReadsNumbersAndLeavesTargetsAtTheEnd)
{
    base::Tokenizer tokenizer("12; -3.5 ;x7;", ';', true);
    int a = 0, c = 0, d = 99;
    float b = 0.0f;
    // The text after the last ';' is empty and skipped, so nothing is left for d, which keeps its
    // 99.
    tokenizer >> a >> b >> c >> d;
    EXPECT_EQ(a, 12);
    EXPECT_FLOAT_EQ(b, -3.5f);
    EXPECT_EQ(c, 0); // atoi of a non-number
    EXPECT_EQ(d, 99);
}

TEST(Tokenizer, WideTextSplitsLayoutNames)
{
    EXPECT_EQ(Tokens<wchar_t>(L"b2_play", L'_', true), (std::vector<std::wstring>{L"b2", L"play"}));
    EXPECT_EQ(Tokens<wchar_t>(L"_b2__", L'_', true), (std::vector<std::wstring>{L"b2"}));
    base::WideTokenizer numbers(L"4_2.5", L'_', false);
    int i = 0;
    float f = 0.0f;
    numbers >> i >> f;
    EXPECT_EQ(i, 4);
    EXPECT_FLOAT_EQ(f, 2.5f);
}

TEST(Tokenizer, TrimAndRemoveCharacter)
{
    std::string blanks = " \t \t";
    base::Tokenizer::Trim(blanks);
    EXPECT_EQ(blanks, "");
    std::string padded = "\t a b \t";
    // Only the ends are trimmed; the blank between the letters stays.
    base::Tokenizer::Trim(padded);
    EXPECT_EQ(padded, "a b");

    std::string out = ">";
    // The result is appended to out, so the '>' stays, and blanks inside the text go as well.
    base::RemoveCharacter(" 1; 2 ;3 ", ' ', out);
    EXPECT_EQ(out, ">1;2;3");
}
