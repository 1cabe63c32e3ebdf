#pragma once

// What Open finds: the file's name and its full path within the container that
// found it.

#include "Core/Base/Stream.h"

#include <memory>
#include <string>

namespace file
{
class Container;

class FileInfo
{
public:
    FileInfo(const std::wstring& name, const std::wstring& fullPath, Container* container, bool packed)
        : mName(name), mFullPath(fullPath), mContainer(container), mPacked(packed)
    {
    }
    virtual ~FileInfo() = default;

    // A new stream on the file, or null.
    std::unique_ptr<base::Stream> OpenStream() const;

    std::wstring mName;       // after the last separator, without the extension that matched
    std::wstring mFullPath;   // the path within the container, with that extension
    Container* mContainer;    // not owned
    bool mPacked;             // found inside an archive or a layer document
};
}
