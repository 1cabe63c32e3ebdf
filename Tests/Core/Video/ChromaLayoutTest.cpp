// Videos in each chroma layout, encoded here with libtheora's encoder: a
// picture of 8 x 8 blocks, each of its own colour, comes back block by block
// in that colour; headers declaring huge frames are refused.

#include "Core/Base/Stream.h"
#include "Core/Video/TheoraDecoder.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// Both sides are multiples of 16, the macroblock size of Theora, so frame and picture have the
// same size.
constexpr int kWidth = 32;
constexpr int kHeight = 16;

struct Samples
{
    unsigned char y, cb, cr;
};

// The 4 x 2 blocks, row by row.
constexpr Samples kBlocks[8] = {
    {80, 90, 200}, {150, 60, 60},  {70, 220, 110}, {200, 128, 128},
    {100, 180, 180}, {180, 40, 160}, {60, 150, 60}, {128, 200, 60},
};

// Takes luma coordinates; for smaller chroma planes the caller scales up first. The last pixel
// (31, 15) gives 1 * 4 + 3 = 7, the last block.
const Samples& BlockAt(int x, int y)
{
    return kBlocks[(y / 8) * 4 + x / 8];
}

// Without flush, libogg hands out a page when it has gathered enough data; with flush it gives out
// what is left. The page points into the stream's own memory, so its bytes are copied before the
// next call.
void AppendPages(ogg_stream_state& stream, std::string& out, bool flush)
{
    ogg_page page;
    while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page))
    {
        out.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
        out.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
    }
}

// Writes the highest byte first, as Theora headers store numbers: 4112 in three bytes becomes 00
// 10 10.
void PutBigEndian(unsigned char* at, unsigned value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        at[i] = static_cast<unsigned char>(value >> (8 * (bytes - 1 - i)));
}

// Two frames of the block picture in the given layout. A declared side (a
// multiple of 16) replaces the frame and picture size the info header states.
std::string EncodeBlocks(theora_pixelformat format, unsigned declaredSide = 0)
{
    theora_info info;
    theora_info_init(&info);
    info.width = info.frame_width = kWidth;
    info.height = info.frame_height = kHeight;
    info.fps_numerator = 25;
    info.fps_denominator = 1;
    info.aspect_numerator = info.aspect_denominator = 1;
    info.colorspace = OC_CS_UNSPECIFIED;
    info.pixelformat = format;
    info.quality = 63;
    info.keyframe_auto_p = 1;
    info.keyframe_frequency = info.keyframe_frequency_force = 64;
    info.keyframe_mindistance = 8;
    info.keyframe_auto_threshold = 80;
    info.noise_sensitivity = 1;
    theora_state encoder;
    // The result is kept so that info is cleared whether or not the encoder started.
    const bool started = theora_encode_init(&encoder, &info) == 0;
    theora_info_clear(&info);
    if (!started)
        return {};

    std::string out;
    ogg_stream_state stream;
    ogg_stream_init(&stream, 11);
    ogg_packet packet;
    theora_encode_header(&encoder, &packet);
    // A copy of the encoder's packet, so that its size fields can be overwritten.
    std::vector<unsigned char> infoHeader(packet.packet, packet.packet + packet.bytes);
    // Changes just the stated sizes; the encoded frames stay 32 x 16.
    if (declaredSide)
    {
        // After 0x80, "theora" and three version bytes: frame width and
        // height in macroblocks (16 bits each), picture width and height (24).
        PutBigEndian(&infoHeader[10], declaredSide / 16, 2);
        PutBigEndian(&infoHeader[12], declaredSide / 16, 2);
        PutBigEndian(&infoHeader[14], declaredSide, 3);
        PutBigEndian(&infoHeader[17], declaredSide, 3);
    }
    packet.packet = infoHeader.data();
    ogg_stream_packetin(&stream, &packet);
    // Flushing gives the info header a page of its own, and the flush after the tables lets the
    // frames begin on a new page, as Theora in Ogg requires.
    AppendPages(stream, out, true);
    theora_comment comment;
    theora_comment_init(&comment);
    theora_encode_comment(&comment, &packet);
    ogg_stream_packetin(&stream, &packet);
    std::free(packet.packet); // the comment packet is the caller's
    theora_comment_clear(&comment);
    theora_encode_tables(&encoder, &packet);
    ogg_stream_packetin(&stream, &packet);
    AppendPages(stream, out, true);

    // The chroma planes are 32 x 16 for 4:4:4, 16 x 16 for 4:2:2 and 16 x 8 for 4:2:0. The steps
    // say how many luma pixels one chroma sample covers in each direction.
    const int chromaWidth = format == OC_PF_444 ? kWidth : kWidth / 2;
    const int chromaHeight = format == OC_PF_420 ? kHeight / 2 : kHeight;
    const int xStep = kWidth / chromaWidth, yStep = kHeight / chromaHeight;
    std::vector<unsigned char> luma(kWidth * kHeight), cb(chromaWidth * chromaHeight), cr(cb.size());
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            luma[y * kWidth + x] = BlockAt(x, y).y;
    for (int y = 0; y < chromaHeight; ++y)
        for (int x = 0; x < chromaWidth; ++x)
        {
            // Taking the top left covered pixel is exact, as a chroma sample does not reach across
            // two blocks: in 4:2:0 each block has 4 x 4 samples of its own.
            cb[y * chromaWidth + x] = BlockAt(x * xStep, y * yStep).cb;
            cr[y * chromaWidth + x] = BlockAt(x * xStep, y * yStep).cr;
        }
    yuv_buffer frame{kWidth, kHeight, kWidth, chromaWidth, chromaHeight, chromaWidth, luma.data(), cb.data(), cr.data()};
    for (int i = 0; i < 2; ++i)
    {
        if (theora_encode_YUVin(&encoder, &frame) != 0)
            out.clear();
        // The second argument marks the last frame, so that its packet ends the stream.
        while (theora_encode_packetout(&encoder, i == 1, &packet) > 0)
            ogg_stream_packetin(&stream, &packet);
        AppendPages(stream, out, false);
    }
    AppendPages(stream, out, true);
    ogg_stream_clear(&stream);
    theora_clear(&encoder);
    return out;
}

// Sends a single pixel through the same converter as the decoded frame, so the test compares the
// chroma layout and the decoded samples, not the colour formula.
uint32_t Expected(const Samples& s)
{
    unsigned char y = s.y, cb = s.cb, cr = s.cr;
    const yuv_buffer one{1, 1, 1, 1, 1, 1, &y, &cb, &cr};
    uint32_t pixel = 0;
    video::ConvertYuvToRgb(one, 4, &pixel);
    return pixel;
}

// Compares the four bytes one by one, since a difference of the whole numbers would mix the
// channels. The 8 steps of tolerance allow for lossy coding.
bool Near(uint32_t a, uint32_t b)
{
    for (int shift : {0, 8, 16, 24})
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 8)
            return false;
    return true;
}

std::unique_ptr<base::Stream> StreamOf(const std::string& bytes)
{
    return std::make_unique<base::MemoryStream>(bytes.data(), static_cast<unsigned>(bytes.size()));
}
}

TEST(TheoraChromaLayoutTest, EachLayoutShowsItsBlockColours)
{
    const std::pair<const char*, theora_pixelformat> layouts[] = {
        {"4:2:0", OC_PF_420}, {"4:2:2", OC_PF_422}, {"4:4:4", OC_PF_444}};
    for (const auto& [name, format] : layouts)
    {
        SCOPED_TRACE(name);
        const std::string bytes = EncodeBlocks(format);
        ASSERT_FALSE(bytes.empty());
        video::TheoraDecoder decoder;
        ASSERT_EQ(decoder.Open(StreamOf(bytes)), LWResultEnum::Ok);
        // Starts as true, so a DecodeFrame that leaves it untouched fails the check below.
        bool finished = true;
        ASSERT_EQ(decoder.DecodeFrame(&finished), LWResultEnum::Ok);
        ASSERT_FALSE(finished);
        ASSERT_EQ(decoder.GetFrame().y_width, kWidth);
        std::vector<uint32_t> pixels(kWidth * kHeight);
        decoder.ConvertToRGB(kWidth * 4, pixels.data());
        for (int by = 0; by < 2; ++by)
            for (int bx = 0; bx < 4; ++bx)
                for (int corner = 0; corner < 4; ++corner)
                {
                    // Each block's 2 x 2 centre and inner corners.
                    const int x = bx * 8 + (corner % 2 ? 6 : 1), y = by * 8 + (corner / 2 ? 6 : 1);
                    // The four offsets are (1, 1), (6, 1), (1, 6) and (6, 6), so no pixel is taken
                    // from the block's border, where lossy coding can mix in the neighbouring
                    // colour.
                    const uint32_t wanted = Expected(BlockAt(x, y)), got = pixels[y * kWidth + x];
                    EXPECT_TRUE(Near(got, wanted)) << "at " << x << ", " << y << std::hex << ": " << got << " not "
                                                   << wanted;
                }
    }
}

TEST(TheoraChromaLayoutTest, HugeDeclaredFramesAreRefusedBeforeDecoding)
{
    // In macroblocks these are 4096 and 257, which both fit the 16-bit fields. 65536 squared is 2
    // to the 32nd, a pixel count that wraps to 0 in 32 bits; 4112 is one macroblock more than
    // 4096.
    for (unsigned side : {65536u, 4112u})
    {
        SCOPED_TRACE(side);
        const std::string bytes = EncodeBlocks(OC_PF_420, side);
        ASSERT_FALSE(bytes.empty());
        test::LogCapture::Clear();
        video::TheoraDecoder decoder;
        EXPECT_EQ(decoder.Open(StreamOf(bytes)), LWResultEnum::Error);
        // The message tells a refusal for size from other reasons why Open might fail.
        EXPECT_TRUE(test::LogCapture::Contains(L"larger than a video may be"));
    }
}
