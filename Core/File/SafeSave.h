#pragma once

// Saving without ever leaving a half-written file under the real name: the
// data goes to "<path>.tmp", is flushed to disk, and only then renamed over
// the old file. A failed save leaves the previous file as it was.

#include "Core/Base/Result.h"

#include <string>

namespace file
{
std::wstring TemporaryPathFor(const std::wstring& path);

// Moves a finished (flushed and closed) temporary file over path, or deletes
// it when the move fails.
LWResultEnum CommitTemporaryFile(const std::wstring& temporaryPath, const std::wstring& path);

// The whole save: write, flush, close, rename. Every failure is logged with the path.
LWResultEnum SaveFileSafely(const std::wstring& path, const void* data, unsigned size);
}
