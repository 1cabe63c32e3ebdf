#pragma once

// The player's texts by key, from the sheet "pz/strings_en.csv": one row per
// text, "key;text", fields trimmed of blanks and tabs. A key without a text
// is answered with the key itself and appended once per run to the loose
// sheet, so whoever writes the texts sees what is still missing.

#include "Core/Base/Singletone.h"

#include <map>
#include <string>

namespace zv
{
class LocalStrings : public base::Singletone<LocalStrings>
{
public:
    // Loads kSheetPath; a missing sheet gives an empty table.
    LocalStrings();

    // The text for key with every backslash-n turned into a line break.
    std::wstring get(std::wstring key);

    // Reads a sheet through the file manager; its rows join the table, a later
    // row replacing the text of an earlier one with the same key.
    void load(const std::wstring& path);
    // The rows of one sheet's text; source names it in log lines.
    void parse(const std::string& text, const std::wstring& source);

    static constexpr const wchar_t* kSheetPath = L"pz/strings_en.csv";

private:
    // Adds "key;???" CR LF to the end of the loose sheet under the data root,
    // never through the archive and never creating the file; a key that
    // would break the sheet's rows is logged instead.
    static void appendMissingKey(const std::wstring& key);

    std::map<std::wstring, std::wstring> mTexts;
};

// Every backslash immediately followed by 'n' becomes one line feed.
std::wstring expandLineBreaks(const std::wstring& text);
}
