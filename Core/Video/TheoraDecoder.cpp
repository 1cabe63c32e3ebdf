/*
 * Turns an Ogg file into Theora frames and the frames into RGB pixels. Blocks read from the engine
 * stream go into the Ogg sync state, which yields pages; pages go into the stream state, which
 * yields packets; packets go to the Theora decoder. Open runs this path until the three headers
 * are in and the decoder is set up, then DecodeFrame continues from whatever pages and packets are
 * still buffered. The decoded planes stay in mFrame for ConvertYuvToRgb, which works from tables
 * built at compile time.
 */
#include "Core/Video/TheoraDecoder.h"

#include "Core/Base/Log.h"
#include "Core/Base/Stream.h"

#include <array>
#include <cstring>

namespace video
{
namespace
{
constexpr unsigned kBlockSize = 8192;
// Frames beyond this side are refused before the decoder allocates its
// planes: a damaged or hostile header could ask for gigabytes.
constexpr unsigned kMaxFrameSide = 4096;

// Entry i = (i - 128) * k in 16.16 fixed point, rounded.
using ChromaTable = std::array<int, 256>;
// Adding 32768, half of 65536, before the shift rounds to the nearest integer. With k = 113443,
// entry 228 is (11344300 + 32768) >> 16 = 173, entry 28 is -173 and entry 128 is 0.
constexpr ChromaTable MakeTable(int k)
{
    ChromaTable table{};
    for (int i = 0; i < 256; ++i)
        table[i] = (i * k - 128 * k + 32768) >> 16;
    return table;
}
constexpr ChromaTable kRedFromCr = MakeTable(113443);
constexpr ChromaTable kGreenFromCr = MakeTable(45744);
constexpr ChromaTable kGreenFromCb = MakeTable(22020);
constexpr ChromaTable kBlueFromCb = MakeTable(113508);

// Luma plus a chroma term can leave the byte range: 200 + 173 = 373 becomes 255. Without the clamp
// the extra bits would spill into the neighbouring channel when the colours are packed.
inline uint32_t Clamp255(int value)
{
    return static_cast<uint32_t>(value < 0 ? 0 : value > 255 ? 255 : value);
}
}

void ConvertYuvToRgb(const yuv_buffer& frame, int pitch, void* pixels)
{
    // 4:2:0 halves the chroma planes both ways, 4:2:2 across only, 4:4:4 not.
    const int xShift = frame.uv_width < frame.y_width ? 1 : 0;
    const int yShift = frame.uv_height < frame.y_height ? 1 : 0;
    const int rowPixels = pitch / 4;
    for (int y = 0; y < frame.y_height; ++y)
    {
        const unsigned char* luma = frame.y + y * frame.y_stride;
        // With yShift 1, picture rows 0 and 1 both read chroma row 0, and rows 2 and 3 read row 1;
        // with yShift 0 each row has its own.
        const unsigned char* cb = frame.u + (y >> yShift) * frame.uv_stride;
        const unsigned char* cr = frame.v + (y >> yShift) * frame.uv_stride;
        uint32_t* out = static_cast<uint32_t*>(pixels) + static_cast<ptrdiff_t>(y) * rowPixels;
        for (int x = 0; x < frame.y_width; ++x)
        {
            const int l = luma[x];
            const int u = cb[x >> xShift];
            const int v = cr[x >> xShift];
            const uint32_t r = Clamp255(l + kRedFromCr[v]);
            const uint32_t g = Clamp255(l - kGreenFromCb[u] - kGreenFromCr[v]);
            const uint32_t b = Clamp255(l + kBlueFromCb[u]);
            out[x] = 0xFF000000u | r << 16 | g << 8 | b;
        }
    }
}

TheoraDecoder::TheoraDecoder()
{
    ZeroState();
}

// The library states zeroed: what their clear functions accept again.
void TheoraDecoder::ZeroState()
{
    std::memset(&mTheoraStream, 0, sizeof(mTheoraStream));
    std::memset(&mSync, 0, sizeof(mSync));
    std::memset(&mPage, 0, sizeof(mPage));
    std::memset(&mPacket, 0, sizeof(mPacket));
    std::memset(&mComment, 0, sizeof(mComment));
    std::memset(&mInfo, 0, sizeof(mInfo));
    std::memset(&mState, 0, sizeof(mState));
    std::memset(&mFrame, 0, sizeof(mFrame));
    mFrameTime = 0.0f;
    mFrameCount = 0;
}

TheoraDecoder::~TheoraDecoder()
{
    Close();
}

void TheoraDecoder::Close()
{
    // The stream doubles as the open flag, so closing twice is harmless. A close also zeroes the
    // info, the frame, the frame time and the frame count, so a caller that needs them later must
    // copy them first.
    if (!mStream)
        return;
    ogg_stream_clear(&mTheoraStream);
    theora_clear(&mState);
    theora_comment_clear(&mComment);
    theora_info_clear(&mInfo);
    ogg_sync_clear(&mSync);
    ZeroState();
    mStream.reset();
}

bool TheoraDecoder::ReadBlock()
{
    char* buffer = ogg_sync_buffer(&mSync, kBlockSize);
    if (!buffer)
        return false;
    const unsigned count = mStream->Read(buffer, kBlockSize);
    if (count == 0)
        return false;
    // Just the bytes really read are reported, since a short read leaves the rest of the buffer
    // without data.
    ogg_sync_wrote(&mSync, static_cast<long>(count));
    return true;
}

LWResultEnum TheoraDecoder::Open(std::unique_ptr<base::Stream> stream)
{
    Close();
    if (!stream)
        return LWResultEnum::Error;
    mStream = std::move(stream);
    // The stream state is left empty here: it needs the serial number of the Theora stream, which
    // ReadHeaders learns from the file.
    ogg_stream_clear(&mTheoraStream);
    ogg_sync_init(&mSync);
    theora_comment_init(&mComment);
    theora_info_init(&mInfo);
    // A failure here keeps mStream set, which lets the Close in the destructor or in the next Open
    // free the library states.
    return ReadHeaders();
}

LWResultEnum TheoraDecoder::ReadHeaders()
{
    int headers = 0;
    while (true)
    {
        if (!ReadBlock())
        {
            LW_LOG(L"Video: the data ends before its first frames.\n");
            return LWResultEnum::Error;
        }
        while (ogg_sync_pageout(&mSync, &mPage) > 0)
        {
            if (ogg_page_bos(&mPage))
            {
                // Each stream start is tried in a temporary state, because only its first packet
                // tells whether it is Theora.
                ogg_stream_state test;
                ogg_stream_init(&test, ogg_page_serialno(&mPage));
                ogg_stream_pagein(&test, &mPage);
                if (ogg_stream_packetout(&test, &mPacket) != 1)
                {
                    ogg_stream_clear(&test);
                    LW_LOG(L"Video: a stream starts without a packet.\n");
                    return LWResultEnum::Error;
                }
                if (headers == 0 && theora_decode_header(&mInfo, &mComment, &mPacket) >= 0)
                {
                    // The bitwise copy hands the state's buffers to mTheoraStream, so test must
                    // not be cleared on this path. Later stream starts fail the headers == 0 test
                    // and are dropped: the first Theora stream is the one played.
                    std::memcpy(&mTheoraStream, &test, sizeof(test));
                    headers = 1;
                }
                else
                    ogg_stream_clear(&test);
                continue;
            }

            // The first page past the stream starts: the rest of the headers.
            if (headers == 0)
            {
                LW_LOG(L"Video: the file holds no Theora stream.\n");
                return LWResultEnum::Error;
            }
            // Pages of other streams, such as sound, need no filter: libogg refuses a page whose
            // serial number differs from the state's.
            ogg_stream_pagein(&mTheoraStream, &mPage);
            // One header came with the stream start, so two more packets are taken, headers going
            // from 1 to 3. Stopping there leaves any frame packets behind them queued for
            // DecodeFrame.
            while (headers < 3)
            {
                const int got = ogg_stream_packetout(&mTheoraStream, &mPacket);
                if (got < 0)
                {
                    LW_LOG(L"Video: the Theora headers are damaged.\n");
                    return LWResultEnum::Error;
                }
                if (got > 0)
                {
                    if (theora_decode_header(&mInfo, &mComment, &mPacket) < 0)
                    {
                        LW_LOG(L"Video: the Theora headers are damaged.\n");
                        return LWResultEnum::Error;
                    }
                    ++headers;
                    continue;
                }
                // More data only when no header packet waits: a short video
                // whose headers and frames share pages still opens.
                if (ogg_sync_pageout(&mSync, &mPage) > 0)
                    ogg_stream_pagein(&mTheoraStream, &mPage);
                else if (!ReadBlock())
                {
                    LW_LOG(L"Video: the data ends inside the Theora headers.\n");
                    return LWResultEnum::Error;
                }
            }
            if (mInfo.width > kMaxFrameSide || mInfo.height > kMaxFrameSide)
            {
                LW_LOG(L"Video: a frame of %d x %d is larger than a video may be.\n")
                    << static_cast<int>(mInfo.width) << static_cast<int>(mInfo.height);
                return LWResultEnum::Error;
            }
            if (mInfo.pixelformat != OC_PF_420 && mInfo.pixelformat != OC_PF_422 && mInfo.pixelformat != OC_PF_444)
            {
                LW_LOG(L"Video: the chroma layout %d is not supported.\n") << static_cast<int>(mInfo.pixelformat);
                return LWResultEnum::Error;
            }
            if (theora_decode_init(&mState, &mInfo) != 0)
            {
                LW_LOG(L"Video: the Theora decoder refuses the stream's settings.\n");
                return LWResultEnum::Error;
            }
            // Seconds per frame: a rate of 25/1 gives 0.04.
            mFrameTime = static_cast<float>(mInfo.fps_denominator) / static_cast<float>(mInfo.fps_numerator);
            return LWResultEnum::Ok;
        }
    }
}

// An error return leaves finished false and the decoder open. The packet at fault is already
// consumed, so the next call goes on with the one after it.
LWResultEnum TheoraDecoder::DecodeFrame(bool* finished)
{
    *finished = false;
    if (!mStream)
    {
        *finished = true;
        return LWResultEnum::Ok;
    }
    // Pages still waiting in the sync state go in before more is read, so
    // the frames of the last block are not lost.
    while (ogg_stream_packetout(&mTheoraStream, &mPacket) <= 0)
    {
        if (ogg_sync_pageout(&mSync, &mPage) > 0)
        {
            ogg_stream_pagein(&mTheoraStream, &mPage);
            continue;
        }
        if (!ReadBlock())
        {
            // Closing clears mFrame too, so the last picture must have been converted before this
            // call.
            Close();
            *finished = true;
            return LWResultEnum::Ok;
        }
    }
    if (theora_decode_packetin(&mState, &mPacket) < 0)
    {
        LW_LOG(L"Video: a damaged frame packet was skipped.\n");
        return LWResultEnum::Error;
    }
    // mFrame receives pointers into the decoder's own planes, not a copy; they hold until the next
    // decoded frame or Close.
    if (theora_decode_YUVout(&mState, &mFrame) != 0)
    {
        LW_LOG(L"Video: a frame could not be decoded.\n");
        return LWResultEnum::Error;
    }
    ++mFrameCount;
    return LWResultEnum::Ok;
}
}
