#pragma once

// Splits one line at a delimiter character; tokens are trimmed of blanks and
// tabs. The CSV sheet readers use the narrow form, layout names the wide one.

#include <string>

namespace base
{
template <class CharT>
class BasicTokenizer
{
public:
    using String = std::basic_string<CharT>;

    // The text is trimmed at construction.
    BasicTokenizer(const String& text, CharT delimiter, bool skipEmpty);

    // The next token into *token (skipped when token is null); false after the
    // last one. With skipEmpty, empty tokens are passed over.
    bool NextToken(String* token);

    // atoi / atof of the next token; at the end the target is left unchanged.
    BasicTokenizer& operator>>(int& value);
    BasicTokenizer& operator>>(float& value);

    // Removes blanks and tabs at both ends.
    static void Trim(String& text);

private:
    static constexpr size_t kAfterLast = String::npos;

    String mText;
    CharT mDelimiter;
    bool mSkipEmpty;
    size_t mPosition = 0;
};

using Tokenizer = BasicTokenizer<char>;
using WideTokenizer = BasicTokenizer<wchar_t>;

// Appends to out every character of text except c.
void RemoveCharacter(const std::string& text, char c, std::string& out);
}
