/*
 * Cuts a line into trimmed tokens on demand and converts them to numbers when asked. The object
 * keeps its own copy of the text and a position; NextToken moves that position past the token it
 * returns, and both >> operators read through it, so the order of calls must follow the order of
 * the fields. The templates are compiled here for char and wchar_t only, by the two instantiations
 * near the end.
 */
#include "Core/Base/Tokenizer.h"

#include <cstdlib>
#include <cwchar>

namespace base
{
namespace
{
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

int ParseInt(const std::string& s) { return std::atoi(s.c_str()); }
int ParseInt(const std::wstring& s) { return static_cast<int>(std::wcstol(s.c_str(), nullptr, 10)); }
float ParseFloat(const std::string& s) { return static_cast<float>(std::atof(s.c_str())); }
float ParseFloat(const std::wstring& s) { return static_cast<float>(std::wcstod(s.c_str(), nullptr)); }
}

template <class CharT>
BasicTokenizer<CharT>::BasicTokenizer(const String& text, CharT delimiter, bool skipEmpty)
    : mText(text), mDelimiter(delimiter), mSkipEmpty(skipEmpty)
{
    Trim(mText);
}

template <class CharT>
bool BasicTokenizer<CharT>::NextToken(String* token)
{
    while (mPosition != kAfterLast)
    {
        size_t delimiter = mText.find(mDelimiter, mPosition);
        String piece = mText.substr(mPosition, delimiter == String::npos ? String::npos : delimiter - mPosition);
        // The end marker is set together with the last piece, so a trailing delimiter still yields
        // an empty token: "a,b," gives "a", "b" and "" unless skipEmpty is set. An empty text
        // likewise gives one empty token.
        mPosition = delimiter == String::npos ? kAfterLast : delimiter + 1;
        Trim(piece);
        if (mSkipEmpty && piece.empty())
            continue;
        if (token)
            *token = std::move(piece);
        return true;
    }
    return false;
}

template <class CharT>
BasicTokenizer<CharT>& BasicTokenizer<CharT>::operator>>(int& value)
{
    String token;
    // A token that does not start with a number is still consumed and stores 0.
    if (NextToken(&token))
        value = ParseInt(token);
    return *this;
}

template <class CharT>
BasicTokenizer<CharT>& BasicTokenizer<CharT>::operator>>(float& value)
{
    String token;
    if (NextToken(&token))
        value = ParseFloat(token);
    return *this;
}

template <class CharT>
void BasicTokenizer<CharT>::Trim(String& text)
{
    size_t begin = 0;
    while (begin < text.size() && IsBlank(text[begin]))
        ++begin;
    size_t end = text.size();
    // Stopping at begin makes an all-blank text empty.
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    text = text.substr(begin, end - begin);
}

template class BasicTokenizer<char>;
template class BasicTokenizer<wchar_t>;

void RemoveCharacter(const std::string& text, char c, std::string& out)
{
    for (char ch : text)
        if (ch != c)
            out.push_back(ch);
}
}
