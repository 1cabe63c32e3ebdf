// An Ogg Theora video as the intro player decodes it: the headers, then
// frames converted to 32-bit pixels (up to a bound).

#include "Core/Base/Stream.h"
#include "Core/Video/TheoraDecoder.h"

#include <memory>
#include <vector>

namespace
{
constexpr int kMaxFrames = 16;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    video::TheoraDecoder decoder;
    if (Failed(decoder.Open(std::make_unique<base::MemoryStream>(data, static_cast<unsigned>(size)))))
        return 0;
    std::vector<unsigned char> pixels;
    for (int frame = 0; frame < kMaxFrames; ++frame)
    {
        bool finished = false;
        if (Failed(decoder.DecodeFrame(&finished)) || finished)
            break;
        // The whole decoded frame, as the player converts it into its side buffer.
        const yuv_buffer& picture = decoder.GetFrame();
        pixels.resize(static_cast<size_t>(picture.y_width) * picture.y_height * 4);
        decoder.ConvertToRGB(picture.y_width * 4, pixels.data());
    }
    return 0;
}
