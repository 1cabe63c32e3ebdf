#pragma once

// Demultiplexes an Ogg file with libogg and decodes its Theora stream with
// libtheora's theora_* interface, reading the engine stream in 8 KiB blocks as
// the demultiplexer needs them.

#include "Core/Base/Result.h"

#include <ogg/ogg.h>
#include <theora/theora.h>

#include <cstdint>
#include <memory>

namespace base
{
class Stream;
}

namespace video
{
// Writes the frame as 0xFFRRGGBB pixels, rows pitch (rounded down to whole
// pixels) bytes apart; fixed-point tables. The chroma planes are read at
// their own resolution (4:2:0, 4:2:2 or 4:4:4), told by their sizes.
void ConvertYuvToRgb(const yuv_buffer& frame, int pitch, void* pixels);

class TheoraDecoder
{
public:
    TheoraDecoder();
    ~TheoraDecoder();
    TheoraDecoder(const TheoraDecoder&) = delete;
    TheoraDecoder& operator=(const TheoraDecoder&) = delete;

    // Takes the stream (owned from here on, even on failure) and reads the
    // three Theora headers; refuses frames over 4096 pixels a side and the
    // reserved chroma layout.
    LWResultEnum Open(std::unique_ptr<base::Stream> stream);
    // The next frame into the frame buffer; finished at the end of the data,
    // after which the decoder is closed.
    LWResultEnum DecodeFrame(bool* finished);
    void Close();
    void ConvertToRGB(int pitch, void* pixels) const { ConvertYuvToRgb(mFrame, pitch, pixels); }

    bool IsOpen() const { return mStream != nullptr; }
    const theora_info& GetInfo() const { return mInfo; }
    const yuv_buffer& GetFrame() const { return mFrame; }
    float GetFrameTime() const { return mFrameTime; }
    int GetFrameCount() const { return mFrameCount; }

private:
    // One block of up to 8 KiB into the sync state; false at the end of the data.
    bool ReadBlock();
    LWResultEnum ReadHeaders();
    void ZeroState();

    ogg_stream_state mTheoraStream;
    ogg_sync_state mSync;
    ogg_page mPage;
    ogg_packet mPacket;
    theora_comment mComment;
    theora_info mInfo;
    theora_state mState;
    yuv_buffer mFrame;
    float mFrameTime = 0.0f;
    int mFrameCount = 0;
    std::unique_ptr<base::Stream> mStream; // null when closed
};
}
