/*
 * Feeds damaged animation and mesh library bytes straight from memory to the two readers, without
 * files, a render or the resource manager. Each test starts from a small valid file and cuts it
 * short, overwrites a count in it, or builds one whose ranges disagree. The reader must answer
 * Error and leave its object empty. The patched positions depend on the exact contents of the
 * valid files, so a change to those means working the offsets out again.
 */
#include "Tests/Support/AnimFiles.h"

#include "Core/Animation/AnimData.h"
#include "Core/Animation/MeshLibrary.h"
#include "Core/Base/Stream.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using animtest::LayerSpec;

// Takes the bytes by value, so the caller's valid file stays as it was. The value is written low
// byte first, 200 as C8 00 00 00, and offset + 4 must not pass the end.
std::string Patched(std::string bytes, size_t offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

LWResultEnum ReadAnim(const std::string& bytes, animation::AnimData& data)
{
    // A temporary passed in, such as a substr result, lasts until the whole call expression ends
    // and so outlives the stream.
    base::MemoryStream stream(bytes.data(), static_cast<unsigned>(bytes.size()));
    return data.ReadFile(stream);
}

LWResultEnum ReadLib(const std::string& bytes, animation::MeshLibrary& library)
{
    base::MemoryStream stream(bytes.data(), static_cast<unsigned>(bytes.size()));
    return library.ReadFile(stream);
}

std::string ValidAnim()
{
    LayerSpec layer;
    layer.withColor = true;
    layer.color[0] = animtest::Ramp(0, 1);
    layer.motion[0] = animtest::Ramp(0, 5);
    return animtest::AnimFile(0, 1, {layer, LayerSpec()});
}

std::string ValidLib(uint32_t version = 2012)
{
    return animtest::LibFile({0, 1}, {{0, 0, 0, 0, 0}, {1, 1, 1, 1, 1}}, {{"a", "t", 0, 2, 0, 2}}, version);
}

// Offsets in ValidAnim: name (18 bytes), start, end, layer count; then the
// first record's three strings ("dialog", "screen_res", "null"), parent,
// two flags, colour flag, and its first envelope's key count.
constexpr size_t kLayerCount = 26;
// A string is a 4-byte length and its characters. The name takes 4 + 14 = 18 bytes, the two times
// bring the layer count to 26, and the first record starts 4 bytes later.
constexpr size_t kLayerNameLength = 30;
// From 30, the three strings take 10, 14 and 8 bytes and end at 62; parent, two flags and the
// colour flag add 4 bytes each, giving 78.
constexpr size_t kFirstKeyCount = 78;

TEST(DamagedFiles, EveryTruncatedAnimationIsRefusedAndLogged)
{
    const std::string bytes = ValidAnim();
    animation::AnimData data;
    ASSERT_EQ(ReadAnim(bytes, data), LWResultEnum::Ok);
    ASSERT_EQ(data.GetLayers().size(), 2u);
    // The same object is reused after a good read, so the first round also shows that a failed
    // read drops the old layers.
    for (size_t size = 0; size < bytes.size(); ++size)
    {
        ::test::LogCapture::Clear();
        EXPECT_EQ(ReadAnim(bytes.substr(0, size), data), LWResultEnum::Error) << size;
        EXPECT_TRUE(data.GetLayers().empty()) << size;
        EXPECT_TRUE(::test::LogCapture::Contains(L"is damaged")) << size;
    }
}

TEST(DamagedFiles, AnimationCountsBeyondTheFileAreRefused)
{
    const std::string bytes = ValidAnim();
    // Both huge and slightly wrong counts are tried. The string length is chosen to wrap: in 32
    // bits, position 34 plus 0xFFFFFFF0 is 18, which a plain end check would accept.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"layer count", Patched(bytes, kLayerCount, 0x7FFFFFFFu)},
        {"one layer too many", Patched(bytes, kLayerCount, 3)},
        {"string length", Patched(bytes, kLayerNameLength, 0xFFFFFFF0u)},
        {"key count", Patched(bytes, kFirstKeyCount, 0xFFFFFFFFu)},
        {"key count one too high", Patched(bytes, kFirstKeyCount, 200)},
    };
    for (const auto& [what, patched] : cases)
    {
        animation::AnimData data;
        EXPECT_EQ(ReadAnim(patched, data), LWResultEnum::Error) << what;
        EXPECT_TRUE(data.GetLayers().empty()) << what;
    }
}

TEST(DamagedFiles, EveryTruncatedMeshLibraryIsRefused)
{
    const std::string bytes = ValidLib();
    animation::MeshLibrary library;
    ASSERT_EQ(ReadLib(bytes, library), LWResultEnum::Ok);
    // Stops one byte short of the full size, as the complete file is valid.
    for (size_t size = 0; size < bytes.size(); ++size)
    {
        ::test::LogCapture::Clear();
        EXPECT_EQ(ReadLib(bytes.substr(0, size), library), LWResultEnum::Error) << size;
        EXPECT_TRUE(library.GetMeshes().empty()) << size;
        EXPECT_TRUE(::test::LogCapture::Contains(L"is damaged")) << size;
    }
}

TEST(DamagedFiles, InconsistentMeshLibrariesAreRefused)
{
    using animtest::LibFile;
    const std::vector<animtest::VertexSpec> two = {{0, 0, 0, 0, 0}, {1, 1, 1, 1, 1}};
    // The index count is at 0 and two 4-byte indices follow, so the vertex count is at 12. Some
    // values wrap in 32 bits: 0x40000000 indices of 4 bytes come to 0, and so does first vertex 1
    // plus 0xFFFFFFFF. In the last case both meshes claim index 1.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"version 2013", ValidLib(2013)},
        {"version 0", ValidLib(0)},
        {"index count beyond the file", Patched(ValidLib(), 0, 0x40000000u)},
        {"vertex count beyond the file", Patched(ValidLib(), 12, 0xFFFFFFFFu)},
        {"index past the vertices", LibFile({0, 5}, two, {{"a", "t", 0, 2, 0, 2}})},
        {"index before the mesh's first vertex", LibFile({0, 1}, two, {{"a", "t", 1, 1, 0, 2}})},
        {"vertex range past the array", LibFile({0, 1}, two, {{"a", "t", 1, 0xFFFFFFFFu, 0, 2}})},
        {"index range past the array", LibFile({0, 1}, two, {{"a", "t", 0, 2, 1, 2}})},
        {"two meshes over one index", LibFile({0, 1}, two, {{"a", "t", 0, 2, 0, 2}, {"b", "t", 0, 2, 1, 1}})},
    };
    for (const auto& [what, bytes] : cases)
    {
        animation::MeshLibrary library;
        EXPECT_EQ(ReadLib(bytes, library), LWResultEnum::Error) << what;
        EXPECT_TRUE(library.GetMeshes().empty()) << what;
        EXPECT_TRUE(library.GetTextures().empty()) << what;
    }
    // Version 2011 is still read, so the refusals of 0 and 2013 above are not a test for 2012
    // alone.
    animation::MeshLibrary library;
    EXPECT_EQ(ReadLib(ValidLib(2011), library), LWResultEnum::Ok);
}
}
