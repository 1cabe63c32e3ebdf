#pragma once

// One playable sound: its own mixer channel on a shared sample.

#include "Core/Resource/ResourcePtr.h"
#include "Platform/Bass/Bass.h"

namespace sound
{
class Sound
{
public:
    Sound(const resource::ResourcePtr& sample, HCHANNEL channel);
    // Stops the channel before the sample handle goes (the last handle frees
    // the sample and its channels).
    virtual ~Sound();
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    // From the beginning, also when it is already playing.
    void Play();
    bool IsPlaying() const;
    // seconds > 0 slides to the volume over that time, otherwise sets it at once.
    void SetVolume(float volume, float seconds);

    HCHANNEL GetChannel() const { return mChannel; }

private:
    resource::ResourcePtr mSample;
    HCHANNEL mChannel;
};
}
