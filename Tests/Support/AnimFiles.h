/*
 * Builds animation files and mesh libraries in memory as byte strings. Tests fill plain spec
 * structs, and AnimFile and LibFile write them through a ByteWriter in the order of the file's
 * fields. Specs are written as given, without checking counts, ranges or names against each other,
 * so a test can describe inconsistent files too.
 */
#pragma once

// Writers of small animation files and mesh libraries for the tests, byte by
// byte in the files' little-endian layout.

#include "Core/Animation/Envelope.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace animtest
{
struct ByteWriter
{
    std::string bytes;

    void U32(uint32_t value)
    {
        // Lowest byte first, whatever the host's byte order: 0x01020304 becomes 04 03 02 01.
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
    void F32(float value)
    {
        uint32_t bits = 0;
        // Copies the bit pattern; a cast would convert the number instead.
        std::memcpy(&bits, &value, sizeof(bits));
        U32(bits);
    }
    void String(const std::string& text)
    {
        // The length comes first and no terminator follows, so "dialog" takes 4 + 6 bytes.
        U32(static_cast<uint32_t>(text.size()));
        bytes += text;
    }
    void Envelope(const animation::Envelope& envelope)
    {
        // The header is 3 words and each key 9, so a one-key envelope takes 12 + 36 = 48 bytes.
        U32(static_cast<uint32_t>(envelope.keys.size()));
        U32(envelope.preBehaviour);
        U32(envelope.postBehaviour);
        for (const animation::EnvelopeKey& key : envelope.keys)
        {
            F32(key.value);
            F32(key.time);
            U32(key.shape);
            F32(key.p0);
            F32(key.p1);
            F32(key.p2);
            F32(key.p3);
            // Not zero, so that a reader that uses these words or skips a wrong number of bytes
            // gives visibly wrong values.
            U32(0xDEADBEEFu); // unused tail
            U32(0xDEADBEEFu);
        }
    }
};

// A linear envelope from value `from` at 0 s to `to` at 1 s.
inline animation::Envelope Ramp(float from, float to)
{
    animation::Envelope envelope;
    envelope.keys.resize(2);
    envelope.keys[0].value = from;
    envelope.keys[0].shape = animation::ShapeLinear;
    envelope.keys[1].value = to;
    envelope.keys[1].time = 1.0f;
    envelope.keys[1].shape = animation::ShapeLinear;
    return envelope;
}

inline animation::Envelope Constant(float value)
{
    animation::Envelope envelope;
    envelope.keys.resize(1);
    envelope.keys[0].value = value;
    return envelope;
}

struct LayerSpec
{
    std::string name = "dialog";
    std::string library = "screen_res";
    std::string mesh = "null";
    uint32_t parent = 0;
    // The color envelopes go into the file only when this is set.
    bool withColor = false;
    animation::Envelope color[4];
    // x, y, z, heading, pitch, bank, scale x, y, z, dissolve
    animation::Envelope motion[10] = {Constant(0), Constant(0), Constant(0), Constant(0), Constant(0),
                                      Constant(0), Constant(1), Constant(1), Constant(1), Constant(0)};
};

inline std::string AnimFile(float start, float end, const std::vector<LayerSpec>& layers)
{
    ByteWriter out;
    out.String("test animation");
    out.F32(start);
    out.F32(end);
    out.U32(static_cast<uint32_t>(layers.size()));
    for (const LayerSpec& layer : layers)
    {
        out.String(layer.name);
        out.String(layer.library);
        out.String(layer.mesh);
        out.U32(layer.parent);
        out.U32(1);
        out.U32(7);
        // The flag tells the reader whether four color envelopes stand before the motion.
        out.U32(layer.withColor ? 1 : 0);
        if (layer.withColor)
            for (const animation::Envelope& envelope : layer.color)
                out.Envelope(envelope);
        for (const animation::Envelope& envelope : layer.motion)
            out.Envelope(envelope);
    }
    return out.bytes;
}

struct MeshSpec
{
    std::string name;
    std::string texture;
    uint32_t firstVertex, vertexCount, firstIndex, indexCount;
};

struct VertexSpec
{
    float x, y, z, u, v;
};

// Writes indices, vertices and meshes, each list after its count. A vertex takes 5 floats, 20
// bytes.
inline std::string LibFile(const std::vector<uint32_t>& indices, const std::vector<VertexSpec>& vertices,
                           const std::vector<MeshSpec>& meshes, uint32_t version = 2012)
{
    ByteWriter out;
    out.U32(static_cast<uint32_t>(indices.size()));
    for (uint32_t index : indices)
        out.U32(index);
    out.U32(static_cast<uint32_t>(vertices.size()));
    for (const VertexSpec& v : vertices)
    {
        out.F32(v.x);
        out.F32(v.y);
        out.F32(v.z);
        out.F32(v.u);
        out.F32(v.v);
    }
    out.U32(static_cast<uint32_t>(meshes.size()));
    for (const MeshSpec& mesh : meshes)
    {
        out.String(mesh.name);
        out.String(mesh.texture);
        out.U32(mesh.firstVertex);
        out.U32(mesh.vertexCount);
        out.U32(mesh.firstIndex);
        out.U32(mesh.indexCount);
    }
    // The version comes last, so a reader going front to back meets it only after all the lists.
    out.U32(version);
    return out.bytes;
}
}
