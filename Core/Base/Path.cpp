/*
 * Cuts and rewrites path text by string search alone, so no disk is touched and the path need not
 * exist. GetFolder and GetFileName cut at the same separator, so folder plus name gives back the
 * input. NormalizeFolderPath is built from the two rewriting helpers.
 */
#include "Core/Base/Path.h"

namespace base
{
namespace
{
bool IsSeparator(wchar_t c) { return c == L'/' || c == L'\\'; }

size_t LastSeparator(const std::wstring& path) { return path.find_last_of(L"/\\"); }

// Where the file name starts: after the last separator, or 0.
size_t FileNameStart(const std::wstring& path)
{
    size_t separator = LastSeparator(path);
    return separator == std::wstring::npos ? 0 : separator + 1;
}
}

std::wstring NormalizeFolderPath(const std::wstring& path)
{
    std::wstring out = RemoveTrailingSeparators(ToForwardSlashes(path));
    // The test keeps an empty path from turning into the root folder "/".
    if (!out.empty())
        out.push_back(L'/');
    return out;
}

std::wstring ToForwardSlashes(const std::wstring& path)
{
    std::wstring out = path;
    for (wchar_t& c : out)
        if (c == L'\\')
            c = L'/';
    return out;
}

std::wstring GetFolder(const std::wstring& path)
{
    size_t separator = LastSeparator(path);
    return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator + 1);
}

std::wstring GetFolderWithoutDrive(const std::wstring& path)
{
    size_t separator = LastSeparator(path);
    if (separator == std::wstring::npos)
        return std::wstring();
    size_t colon = path.find(L':');
    if (colon == std::wstring::npos)
        return path.substr(0, separator + 1);
    if (colon + 1 >= path.size() || !IsSeparator(path[colon + 1]))
        return std::wstring();
    // For "C:/a/b.txt" the colon is at 1 and the last separator at 4, so 3 characters from index 2
    // give "/a/".
    return path.substr(colon + 1, separator - colon);
}

std::wstring GetFileName(const std::wstring& path)
{
    return path.substr(FileNameStart(path));
}

std::wstring GetFileNameWithoutExtension(const std::wstring& path)
{
    size_t start = FileNameStart(path);
    size_t dot = path.rfind(L'.');
    // A dot before start belongs to a folder, as in "v1.2/readme".
    if (dot == std::wstring::npos || dot <= start)
        return path.substr(start);
    return path.substr(start, dot - start);
}

std::wstring GetExtension(const std::wstring& path)
{
    size_t dot = path.rfind(L'.');
    // A leading dot counts here: ".cfg" is all extension, while GetFileNameWithoutExtension also
    // returns it whole.
    if (dot == std::wstring::npos || dot < FileNameStart(path))
        return std::wstring();
    return path.substr(dot);
}

std::wstring RemoveTrailingSeparators(const std::wstring& path)
{
    size_t end = path.size();
    while (end > 0 && IsSeparator(path[end - 1]))
        --end;
    return path.substr(0, end);
}
}
