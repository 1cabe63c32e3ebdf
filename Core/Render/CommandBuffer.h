#pragma once

#include "Core/Base/Stream.h"

#include <cstdint>
#include <type_traits>

namespace render
{
// Opcodes of the recorded command stream: a u32 opcode followed by its
// arguments, little-endian, unpadded. Pointers are raw in-process addresses
// at their native size; the buffer is replayed in the frame that recorded it.
enum CommandOp : uint32_t
{
    OpClear = 0,
    OpBeginScene = 1,
    OpEndScene = 2,
    OpPresent = 3,
    OpSetRenderTarget = 4,
    OpSetBackBuffer = 5,
    OpSetShader = 6,
    OpShaderVariables = 7,
    OpSetVertexFormat = 8,
    OpSetVertexBuffer = 9,
    OpSetIndexBuffer = 10,
    OpSetBlendMode = 11,
    OpEnableScissor = 12,
    OpScissorRect = 13,
    OpSetDepth = 14,
    OpSetSampling = 15,
    OpDraw = 16,
    OpDrawIndexed = 17,
    OpEnd = 18,
};

// The frame's command recording: a memory stream that grows by half its
// size (or to the needed size + 1024 when that is not enough) and is never
// shrunk. Its size is the capacity; the position is the end of what was
// recorded.
class CommandBuffer : public base::MemoryStream
{
public:
    unsigned Write(const void* buffer, unsigned count) override;

    // Writes the raw bytes of each value; Error on a short write.
    template <class... T>
    LWResultEnum Put(const T&... values)
    {
        bool ok = true;
        ((ok = ok && PutOne(values)), ...);
        return ok ? LWResultEnum::Ok : LWResultEnum::Error;
    }

    // Reads the raw bytes of one value; Error on a short read.
    template <class T>
    LWResultEnum Get(T& value)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        return Read(&value, sizeof(T)) == sizeof(T) ? LWResultEnum::Ok : LWResultEnum::Error;
    }

    void Rewind() { Seek(0, base::SeekOrigin::Begin); }

private:
    template <class T>
    bool PutOne(const T& value)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        return Write(&value, sizeof(T)) == sizeof(T);
    }
};
}
