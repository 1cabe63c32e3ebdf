// JPEG files are checked before DevIL decodes them.

#include "Core/Base/Stream.h"
#include "Core/Render/ImageDataDevil.h"
#include "Core/Render/JpegLayout.h"
#include "Tests/Support/ImageFiles.h"
#include "Tests/Support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// An empty string means the layout was accepted; otherwise the text holds the reason for refusal.
// The size is passed along because JPEG data can contain zero bytes.
std::string Check(const std::string& bytes)
{
    return render::CheckJpegLayout(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

// Copies the decoder's width out whatever the result, so a test can also see what a refused load
// leaves behind.
LWResultEnum Decode(const std::string& bytes, int* width)
{
    base::MemoryStream stream(bytes.data(), static_cast<unsigned>(bytes.size()));
    render::ImageDataDevil decoder;
    const LWResultEnum result = decoder.Load(stream, L".jpg");
    *width = decoder.mWidth;
    return result;
}

// Offset of the first segment with the marker, or npos.
size_t SegmentAt(const std::string& jpeg, unsigned char marker)
{
    // Starts past the two-byte start marker; four bytes must remain for a segment's marker and
    // length to be readable.
    for (size_t at = 2; at + 4 <= jpeg.size();)
    {
        if (static_cast<unsigned char>(jpeg[at + 1]) == marker)
            return at;
        // The big-endian length counts its own two bytes but not the marker's: 00 10 at offset 2
        // leads to 2 + 2 + 16 = 20.
        at += 2 + (static_cast<unsigned char>(jpeg[at + 2]) << 8 | static_cast<unsigned char>(jpeg[at + 3]));
    }
    return std::string::npos;
}
}

TEST(JpegLayoutTest, DamagedSegmentsAreRefusedAndSoundFilesDecode)
{
    ::test::TempFolder folder;
    ASSERT_TRUE(::test::RunConvert("-size 24x16 gradient:red-blue " + folder / "magick.jpg"));
    const std::string jpeg = folder.Read("magick.jpg");
    EXPECT_EQ(Check(jpeg), "");
    int width = 0;
    EXPECT_EQ(Decode(jpeg, &width), LWResultEnum::Ok);
    EXPECT_EQ(width, 24);

    const size_t frame = SegmentAt(jpeg, 0xC0);
    const size_t scan = SegmentAt(jpeg, 0xDA);
    // Stops here if a marker is absent, since npos + 7 would wrap round to 6 and damage the wrong
    // byte.
    ASSERT_NE(frame, std::string::npos);
    ASSERT_NE(scan, std::string::npos);
    // Works on a copy, so each case has a single fault. The high byte comes first: 0x4E, 0x20
    // gives a width of 20000.
    auto withSize = [&](int high, int low) {
        std::string damaged = jpeg;
        damaged[frame + 7] = static_cast<char>(high); // the width, after length, precision and height
        damaged[frame + 8] = static_cast<char>(low);
        return damaged;
    };
    std::string garbage = jpeg; // found by fuzzing: bytes between segments made DevIL spin for minutes
    garbage.insert(frame, "\x01\x01\x01\x01", 4);
    std::string longSegment = jpeg;
    // Raises the length's high byte, so the segment claims at least 0x7F00 = 32512 bytes.
    longSegment[frame + 2] = '\x7F';
    const struct
    {
        const char* name;
        std::string bytes;
        const char* why;
    } cases[] = {
        {"bytes between segments", garbage, "between segments"},
        {"cut before the scan", jpeg.substr(0, scan), "cut short"},
        {"segment longer than the file", longSegment, "beyond the end"},
        {"no width", withSize(0, 0), "size out of range"},
        {"wider than a texture", withSize(0x4E, 0x20), "size out of range"},
        {"no start marker", jpeg.substr(2), "not a JPEG"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // An empty reply fails too, as no reason can be found in it.
        EXPECT_NE(Check(c.bytes).find(c.why), std::string::npos) << Check(c.bytes);
        width = -1;
        EXPECT_EQ(Decode(c.bytes, &width), LWResultEnum::Error);
        EXPECT_EQ(width, 0);
    }
}
