/*
 * Writes wide text to stderr as UTF-8 bytes, ignoring a null pointer.
 */
#include "Platform/Win32/Debug.h"

#include "Platform/Win32/Utf8.h"

#include <cstdio>

void OutputDebugStringW(LPCWSTR text)
{
    if (!text)
        return;
    std::string bytes = win32::WideToUtf8(text);
    std::fwrite(bytes.data(), 1, bytes.size(), stderr);
}
