#pragma once

// Whole-file text reading and folder creation through the file manager.

#include "Core/Base/Result.h"

#include <string>

namespace base
{
class Stream;
}

namespace file
{

// Creates every missing level of the folder path.
LWResultEnum CreateFolderPath(const std::wstring& path);
// The recursive step: path is a folder without its trailing separator.
LWResultEnum CreateFolderRecursive(const std::wstring& path);

// The whole file through the file manager; a leading UTF-8 byte-order mark is
// dropped (and reported through hadBom) and the text ends at the first NUL.
// Every failure gives an empty text.
std::string ReadTextFile(const std::wstring& path, bool* hadBom = nullptr);
// The same rules for a stream already open, read whole from its start.
std::string ReadTextStream(base::Stream& stream, bool* hadBom = nullptr);
}
