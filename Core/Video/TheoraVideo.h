#pragma once

// Plays an Ogg/Theora file into a dynamic image: keeps its own clock and, at
// each update, decodes up to the frame that is due and converts only that one
// into the image's texture. Tells its listener when the stream ends.

#include "Core/Base/Result.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace render
{
class Image;
}

namespace video
{
class TheoraDecoder;
class TheoraVideo;

class TheoraVideoListener
{
public:
    virtual ~TheoraVideoListener() = default;
    // The player may be deleted here.
    virtual void OnVideoEnd(TheoraVideo* video) = 0;
};

class TheoraVideo
{
public:
    explicit TheoraVideo(TheoraVideoListener* listener);
    ~TheoraVideo();
    TheoraVideo(const TheoraVideo&) = delete;
    TheoraVideo& operator=(const TheoraVideo&) = delete;

    // Error when the file is missing or holds no readable Theora stream.
    LWResultEnum Open(const std::wstring& path);
    // Advances the clock by seconds and shows the frame that is then due.
    LWResultEnum Update(float seconds, render::Image* image);

    // The coded frame size; 0 without an open video.
    int GetWidth() const;
    int GetHeight() const;
    float GetFrameTime() const { return mFrameTime; }
    int GetFramesDecoded() const { return mFramesDecoded; }
    bool IsFinished() const { return mFinished; }

private:
    LWResultEnum ShowFrame(render::Image* image);

    TheoraVideoListener* mListener; // not owned
    std::unique_ptr<TheoraDecoder> mDecoder;
    float mFrameTime = 0.06f;
    float mClock = 0.0f;
    int mFramesDecoded = 0;
    bool mFinished = true;
    // For textures that cannot be locked: the frame, width x height pixels.
    std::vector<uint32_t> mSideBuffer;
};
}
