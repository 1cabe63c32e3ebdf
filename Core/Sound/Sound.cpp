/*
 * Drives one BASS channel and holds a handle on its sample, so the sample stays registered for as
 * long as the sound exists.
 */
#include "Core/Sound/Sound.h"

#include <algorithm>

namespace sound
{
Sound::Sound(const resource::ResourcePtr& sample, HCHANNEL channel) : mSample(sample), mChannel(channel)
{
}

Sound::~Sound()
{
    BASS_ChannelStop(mChannel);
}

void Sound::Play()
{
    BASS_ChannelPlay(mChannel, TRUE);
}

bool Sound::IsPlaying() const
{
    // A paused or stalled channel counts as not playing, because just the one state is accepted.
    return BASS_ChannelIsActive(mChannel) == BASS_ACTIVE_PLAYING;
}

void Sound::SetVolume(float volume, float seconds)
{
    if (seconds > 0.0f) // whole milliseconds, held inside the range a DWORD takes
        BASS_ChannelSlideAttribute(mChannel, BASS_ATTRIB_VOL, volume,
                                   static_cast<DWORD>(std::min(seconds * 1000.0f, 4.0e9f)));
    else
        BASS_ChannelSetAttribute(mChannel, BASS_ATTRIB_VOL, volume);
}
}
