#pragma once

// Path helpers on wide strings. The program's convention: '/' separators,
// folder paths end in exactly one '/'. Each helper returns a new string.

#include "Core/Base/Result.h"

#include <string>

namespace base
{
// '\\' becomes '/', trailing '/' removed, then one '/' appended; empty stays
// empty and a path of only separators becomes empty.
std::wstring NormalizeFolderPath(const std::wstring& path);
std::wstring ToForwardSlashes(const std::wstring& path);
// Up to and including the last '/' or '\\'; empty when there is none.
std::wstring GetFolder(const std::wstring& path);
// As GetFolder, but starting after a drive "X:"; empty when the character
// after the ':' is not a separator.
std::wstring GetFolderWithoutDrive(const std::wstring& path);
// After the last '/' or '\\' (all of it when there is none).
std::wstring GetFileName(const std::wstring& path);
// The file name without its extension; a name whose only '.' is its first
// character, or that has none, is returned whole.
std::wstring GetFileNameWithoutExtension(const std::wstring& path);
// From the last '.' (dot included) when it lies after the last separator.
std::wstring GetExtension(const std::wstring& path);
std::wstring RemoveTrailingSeparators(const std::wstring& path);
}
