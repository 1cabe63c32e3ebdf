/*
 * Checks the byte format of particle files from both sides: what WritePtc writes, ReadPtc must
 * read back unchanged, and damaged input must be refused with a reason. The tests start from
 * SampleFile and either alter the written bytes or write a PtcFile holding values the reader
 * doesn't accept. Damage to the bytes mostly goes through WriteWithSize, which makes the size
 * field agree again, so that the size check doesn't hide the check being tested.
 */
#include "Platform/Magic/PtcFormat.h"
#include "Tests/Platform/Magic/SampleEffects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

namespace
{
using Bytes = std::vector<uint8_t>;

// Little-endian: 2 becomes 02 00 00 00. The four bytes from at must already exist, as nothing is
// appended.
void PutU32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = uint8_t(v >> (8 * i));
}

// Writes a file and patches its size field to the new length.
Bytes WriteWithSize(const magic::PtcFile& f, const std::function<void(Bytes&)>& damage = nullptr)
{
    Bytes b = magic::WritePtc(f);
    if (damage)
        damage(b);
    // Comes after the damage, which may have changed the length, as the trailing byte case does.
    PutU32(b, 8, uint32_t(b.size()));
    return b;
}

// The reason is handed out on success too, and replaces whatever the caller's string held.
bool Reads(const Bytes& b, std::string* error = nullptr)
{
    magic::PtcFile out;
    std::string why;
    const bool ok = magic::ReadPtc(b.data(), b.size(), out, why);
    if (error)
        *error = why;
    return ok;
}

TEST(PtcFormat, RoundTripKeepsEveryField)
{
    const magic::PtcFile in = test::SampleFile();
    const Bytes bytes = magic::WritePtc(in);
    ASSERT_EQ(0, std::memcmp(bytes.data(), "LWPT", 4));

    magic::PtcFile out;
    std::string error;
    ASSERT_TRUE(magic::ReadPtc(bytes.data(), bytes.size(), out, error)) << error;
    // Writing the result again compares all that the writer stores in one go. The checks below are
    // still needed: a field that both writer and reader left out would give equal bytes.
    EXPECT_EQ(bytes, magic::WritePtc(out));

    EXPECT_EQ("atlas.png", out.textureName);
    ASSERT_EQ(2u, out.atlases.size());
    EXPECT_EQ("atlas1.png", out.atlases[1].fileName);
    EXPECT_EQ(32u, out.atlases[1].height);
    ASSERT_EQ(2u, out.root.folders.size());
    const magic::Folder& misc = out.root.folders[1];
    EXPECT_EQ("misc", misc.name);
    ASSERT_EQ(1u, misc.folders.size());
    const magic::ParticleType& deep = misc.folders[0].emitters[0].types[0];
    EXPECT_EQ(1u, deep.atlasIndex);
    EXPECT_TRUE(deep.intense);
    EXPECT_EQ(40.0f, deep.rate);
    EXPECT_EQ(0x00FF0000u, deep.colorEnd);
    EXPECT_EQ("smoke", misc.emitters[0].name);
}

TEST(PtcFormat, EveryTruncationIsRefused)
{
    const Bytes whole = magic::WritePtc(test::SampleFile());
    for (size_t length = 0; length < whole.size(); ++length)
    {
        Bytes cut(whole.begin(), whole.begin() + length);
        // The size field sits in bytes 8 to 11, so shorter cuts can't hold it. In longer ones it
        // is made to agree, which leaves the reader to notice that the contents run out.
        if (cut.size() >= 12)
            PutU32(cut, 8, uint32_t(cut.size())); // even when the size field agrees
        EXPECT_FALSE(Reads(cut)) << "length " << length;
    }
}

TEST(PtcFormat, FlippedBytesNeverCrash)
{
    const Bytes whole = magic::WritePtc(test::SampleFile());
    // The masks flip the lowest bit, the highest bit and all bits. The low length byte of
    // "atlas.png", 9, becomes 8, 137 and 246, so lengths come out both slightly and far too large
    // or small.
    for (size_t i = 0; i < whole.size(); ++i)
        for (uint8_t mask : {uint8_t(0x01), uint8_t(0x80), uint8_t(0xFF)})
        {
            Bytes b = whole;
            b[i] ^= mask;
            Reads(b); // refused or read; ASan watches the reads
        }
}

TEST(PtcFormat, DamagedFilesAreRefusedWithAReason)
{
    // A 12-byte header, a two-byte length and nine characters put the count at offset 23.
    const size_t afterTexture = 12 + 2 + std::strlen("atlas.png"); // the atlas count
    struct Case
    {
        const char* what;
        std::function<Bytes()> make;
    };
    const magic::PtcFile sample = test::SampleFile();
    const Case cases[] = {
        {"empty", [] { return Bytes(); }},
        {"wrong tag", [&] { return WriteWithSize(sample, [](Bytes& b) { b[0] = 'X'; }); }},
        {"wrong version", [&] { return WriteWithSize(sample, [](Bytes& b) { PutU32(b, 4, 2); }); }},
        {"size field disagrees", [&] {
             // WriteWithSize would repair the field, so this case writes the bytes directly.
             Bytes b = magic::WritePtc(sample);
             PutU32(b, 8, uint32_t(b.size() + 1));
             return b;
         }},
        {"huge atlas count", [&] {
             // A count this large must be refused from the bytes that remain, before room is made
             // for the entries.
             return WriteWithSize(sample, [&](Bytes& b) { PutU32(b, afterTexture, 0xFFFFFFF0u); });
         }},
        {"string longer than the file", [&] {
             // The two length bytes read 0x7FFF, a string of 32767 bytes.
             return WriteWithSize(sample, [](Bytes& b) { b[12] = 0xFF, b[13] = 0x7F; });
         }},
        {"trailing bytes", [&] { return WriteWithSize(sample, [](Bytes& b) { b.push_back(0); }); }},
        {"NaN rate", [] {
             magic::PtcFile f = test::SampleFile();
             // Comparisons with NaN are false, so a plain test for "above the limit" would let it
             // through.
             f.root.folders[0].emitters[0].types[0].rate = std::numeric_limits<float>::quiet_NaN();
             return magic::WritePtc(f);
         }},
        {"rate above the limit", [] {
             magic::PtcFile f = test::SampleFile();
             f.root.folders[0].emitters[0].types[0].rate = 1e9f;
             return magic::WritePtc(f);
         }},
        {"life minimum above maximum", [] {
             magic::PtcFile f = test::SampleFile();
             // The sample's lifeMax is 0.5, so only the order of the two values is wrong.
             f.root.folders[0].emitters[0].types[0].lifeMin = 2.0f;
             return magic::WritePtc(f);
         }},
        {"atlas index out of range", [] {
             magic::PtcFile f = test::SampleFile();
             // The sample has two atlases, so 2 is the first index out of range.
             f.root.folders[0].emitters[0].types[0].atlasIndex = 2;
             return magic::WritePtc(f);
         }},
        {"emitter without types", [] {
             magic::PtcFile f = test::SampleFile();
             f.root.folders[0].emitters[0].types.clear();
             return magic::WritePtc(f);
         }},
        {"slash in a name", [] {
             magic::PtcFile f = test::SampleFile();
             // Folder paths such as "/misc/deep" are split at the slash, so a name containing one
             // could not be reached.
             f.root.folders[0].name = "a/b";
             return magic::WritePtc(f);
         }},
        {"folders nested too deep", [] {
             magic::PtcFile f;
             magic::Folder* at = &f.root;
             // The bound is inclusive, which makes one level more than kMaxFolderDepth. Each
             // vector gets a single folder, so the pointer into it stays valid while the chain
             // grows.
             for (int i = 0; i <= magic::kMaxFolderDepth; ++i)
             {
                 at->folders.push_back(magic::Folder{"f" + std::to_string(i), {}, {}});
                 at = &at->folders.back();
             }
             return magic::WritePtc(f);
         }},
    };
    for (const Case& c : cases)
    {
        std::string error;
        EXPECT_FALSE(Reads(c.make(), &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(PtcFormat, NullDataIsRefused)
{
    magic::PtcFile out;
    std::string error;
    // The length claims 100 bytes, so the pointer has to be checked for itself.
    EXPECT_FALSE(magic::ReadPtc(nullptr, 100, out, error));
}
}
