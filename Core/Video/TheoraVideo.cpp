/*
 * Plays a Theora file against a clock that the caller advances. Open finds the file and prepares a
 * fresh decoder; Update adds the elapsed time, decodes the frames that have fallen due and passes
 * the last of them to ShowFrame. ShowFrame writes straight into a lockable texture, or converts
 * into a side buffer and uploads it. At the end of the data the listener is told once, and further
 * updates do nothing until another Open succeeds.
 */
#include "Core/Video/TheoraVideo.h"

#include "Core/Base/Log.h"
#include "Core/File/FileInfo.h"
#include "Core/File/FileManager.h"
#include "Core/Render/Image.h"
#include "Core/Render/Texture.h"
#include "Core/Video/TheoraDecoder.h"

#include <cmath>
#include <memory>

namespace video
{
TheoraVideo::TheoraVideo(TheoraVideoListener* listener) : mListener(listener) {}

TheoraVideo::~TheoraVideo() = default;

LWResultEnum TheoraVideo::Open(const std::wstring& path)
{
    mDecoder = std::make_unique<TheoraDecoder>();
    // Stays true until the headers are read, so Update does nothing after a failed Open.
    mFinished = true;
    std::unique_ptr<file::FileInfo> info(file::FileManager::Instance()->Open(path));
    std::unique_ptr<base::Stream> stream = info ? info->OpenStream() : nullptr;
    if (!stream)
    {
        LW_LOG(L"Video file '%s' not found.\n") << path;
        return LWResultEnum::Error;
    }
    if (Failed(mDecoder->Open(std::move(stream))))
    {
        LW_LOG(L"Video file '%s' cannot be played.\n") << path;
        return LWResultEnum::Error;
    }
    mFrameTime = mDecoder->GetFrameTime();
    mClock = 0.0f;
    mFramesDecoded = 0;
    mFinished = false;
    return LWResultEnum::Ok;
}

int TheoraVideo::GetWidth() const
{
    return mDecoder ? static_cast<int>(mDecoder->GetInfo().width) : 0;
}

int TheoraVideo::GetHeight() const
{
    return mDecoder ? static_cast<int>(mDecoder->GetInfo().height) : 0;
}

LWResultEnum TheoraVideo::Update(float seconds, render::Image* image)
{
    if (!mDecoder || mFinished)
        return LWResultEnum::Ok;
    mClock += seconds;
    // With 0.04 s frames and the clock at 0.1 s, two frames are due: from a count of 0 the first
    // is decoded unseen and the second shown. The first picture therefore appears one frame time
    // after the start.
    const int due = static_cast<int>(std::trunc(mClock / mFrameTime));
    while (mFramesDecoded < due)
    {
        bool ended = false;
        const LWResultEnum result = mDecoder->DecodeFrame(&ended);
        // The count is not raised on a failure, so the next Update tries to fill the same place
        // with the following packet.
        if (Failed(result))
            return result;
        if (ended)
        {
            // Set before the callback, as no member may be touched after it.
            mFinished = true;
            mListener->OnVideoEnd(this); // may delete this player
            return LWResultEnum::Ok;
        }
        // Frames that fell due together are all decoded, only the last shown.
        if (mFramesDecoded + 1 == due)
        {
            const LWResultEnum shown = ShowFrame(image);
            if (Failed(shown))
                return shown;
        }
        ++mFramesDecoded;
    }
    return LWResultEnum::Ok;
}

LWResultEnum TheoraVideo::ShowFrame(render::Image* image)
{
    render::Texture* texture = image ? image->GetTexture() : nullptr;
    if (!texture)
        return LWResultEnum::Error;
    const yuv_buffer& frame = mDecoder->GetFrame();
    if (texture->IsLockable())
    {
        unsigned pixelCount = 0;
        int pitch = 0;
        void* bits = nullptr;
        if (Failed(texture->Lock(&pixelCount, &pitch, &bits)))
            return LWResultEnum::Error;
        // A texture smaller than the frame would be written past its end.
        const unsigned rowPixels = static_cast<unsigned>(pitch < 0 ? 0 : pitch / 4);
        // A negative pitch has become 0 pixels a row and is refused here as well. A 640 x 480
        // frame at pitch 2560 needs 307200 pixels.
        if (rowPixels < static_cast<unsigned>(frame.y_width) ||
            pixelCount < rowPixels * static_cast<unsigned>(frame.y_height))
        {
            (void)texture->Unlock(); // the size is the failure reported
            LW_LOG(L"Video: the frame image is smaller than the video.\n");
            return LWResultEnum::Error;
        }
        mDecoder->ConvertToRGB(pitch, bits);
        return texture->Unlock();
    }
    // Upload is given no size, so the texture must match the frame exactly.
    if (texture->GetWidth() != static_cast<uint32_t>(frame.y_width) ||
        texture->GetHeight() != static_cast<uint32_t>(frame.y_height))
    {
        LW_LOG(L"Video: the frame image does not have the video's size.\n");
        return LWResultEnum::Error;
    }
    // One element per pixel with no padding between rows, hence the pitch of four bytes times the
    // width below.
    mSideBuffer.resize(static_cast<size_t>(frame.y_width) * static_cast<size_t>(frame.y_height));
    mDecoder->ConvertToRGB(frame.y_width * 4, mSideBuffer.data());
    return texture->Upload(mSideBuffer.data());
}
}
