/*
 * Makes room in the recording before a write, then leaves the copying to the memory stream.
 */
#include "Core/Render/CommandBuffer.h"

namespace render
{
unsigned CommandBuffer::Write(const void* buffer, unsigned count)
{
    const unsigned capacity = Size();
    const unsigned needed = Position() + count;
    if (needed > capacity)
    {
        // From 1000 bytes, a write ending at 1200 grows to 1500, one ending at 1800 to 2824.
        const unsigned grown = static_cast<unsigned>(capacity * 1.5);
        Resize(needed < grown ? grown : needed + 1024, true);
    }
    return base::MemoryStream::Write(buffer, count);
}
}
