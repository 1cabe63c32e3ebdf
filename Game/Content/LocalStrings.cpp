/*
 * Keeps a map from key to text that the constructor fills from the sheet and get reads. A miss
 * goes to appendMissingKey, which writes a placeholder row to the file, and the key then enters
 * the map as its own text. The map holds raw text: backslash-n pairs are expanded on the way out
 * of get, not while parsing.
 */
#include "Game/Content/LocalStrings.h"

#include "Core/Base/Log.h"
#include "Core/Base/TextEncoding.h"
#include "Core/Base/Tokenizer.h"
#include "Core/File/FileHelpers.h"
#include "Platform/Win32/Utf8.h"

#include <utf8cpp/utf8.h>

#include <cstdio>

namespace zv
{
LocalStrings::LocalStrings()
{
    load(kSheetPath);
}

std::wstring LocalStrings::get(std::wstring key)
{
    auto it = mTexts.find(key);
    if (it == mTexts.end())
    {
        appendMissingKey(key);
        // Storing the key ends the miss: the next get for it finds this entry and leaves the file
        // alone, even if the append failed.
        it = mTexts.emplace(key, key).first;
    }
    return expandLineBreaks(it->second);
}

void LocalStrings::load(const std::wstring& path)
{
    parse(file::ReadTextFile(path), path);
}

void LocalStrings::parse(const std::string& text, const std::wstring& source)
{
    size_t start = 0;
    // For "a;1\nb;2" the first pass takes [0, 3) and moves start to 4; the second finds no line
    // end, takes the rest and sets start to 7, the size, which ends the loop. A line end at the
    // very end of the text adds no extra row.
    for (int lineNumber = 1; start < text.size(); ++lineNumber)
    {
        const size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? text.size() : end + 1;
        // Dropped before the split, so a CR LF row without ';' keeps a clean key.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        base::Tokenizer fields(line, ';', false);
        std::string key;
        std::string value;
        fields.NextToken(&key);
        fields.NextToken(&value);
        if (key.empty() && line.find(';') == std::string::npos)
            continue; // empty or blank line
        if (!key.empty() && key[0] == '#')
            continue;
        // A row such as ";text" gets here: it has a separator, so it isn't blank, but nothing
        // could ever look it up.
        if (key.empty())
        {
            LW_LOG(L"%s(%d): strings row without a key skipped.\n") << source << lineNumber;
            continue;
        }
        if (!utf8::is_valid(key.begin(), key.end()) || !utf8::is_valid(value.begin(), value.end()))
            LW_LOG(L"%s(%d): malformed UTF-8 in a strings row replaced.\n") << source << lineNumber;
        mTexts[base::ToWide(key, base::TextEncoding::Utf8)] = base::ToWide(value, base::TextEncoding::Utf8);
    }
}

void LocalStrings::appendMissingKey(const std::wstring& key)
{
    // Such a key would split its own row (';', a line break) or end the
    // sheet's text early (NUL): the rows after it would be misread.
    if (key.find_first_of(std::wstring(L";\r\n\0", 4)) != std::wstring::npos)
    {
        LW_LOG(L"%s: the missing key '%s' holds ';', a line break or NUL and is not appended.\n") << kSheetPath
                                                                                                   << key;
        return;
    }
    const std::string path = win32::WideToUtf8(kSheetPath);
    // "r+" fails on a missing file instead of creating it; "b" stops the runtime from turning the
    // row's "\r\n" into "\r\r\n".
    std::FILE* file = std::fopen(path.c_str(), "r+b");
    if (!file)
        return;
    std::string row = base::ToNarrow(key, base::TextEncoding::Utf8) + ";???\r\n";
    // A sheet whose last row has no line end would otherwise have its text
    // run into the appended key.
    if (std::fseek(file, -1, SEEK_END) == 0 && std::fgetc(file) != '\n')
        row.insert(0, "\r\n");
    // The seek is needed even if the position is already at the end: C requires a repositioning
    // between a read and a write on the same update stream.
    const bool written = std::fseek(file, 0, SEEK_END) == 0 &&
                         std::fwrite(row.data(), 1, row.size(), file) == row.size();
    // fclose comes first in the test so that the file is closed after a failed write too; it also
    // flushes, so a full disk may show up only here.
    if (std::fclose(file) != 0 || !written)
        LW_LOG(L"%s: the missing key '%s' could not be appended.\n") << kSheetPath << key;
}

std::wstring expandLineBreaks(const std::wstring& text)
{
    if (text.size() < 2 || text.find(L'\\') == std::wstring::npos)
        return text;
    std::wstring result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        // There is no escape for the pair itself: backslash, backslash, n gives one backslash and
        // a line feed. A backslash at the end of the text is copied.
        if (text[i] == L'\\' && i + 1 < text.size() && text[i + 1] == L'n')
        {
            result += L'\n';
            ++i;
        }
        else
            result += text[i];
    }
    return result;
}
}
