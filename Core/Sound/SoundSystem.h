#pragma once

// The owner of audio output: sound effects from shared samples, and one piece
// of music at a time streamed from the data files, faded out for a second
// when it changes, optionally chained through a playlist at its end.
//
// The music's end and fade-end notifications arrive on the mixing thread; one
// lock keeps every music operation (from either thread) whole.

#include "Core/Base/Singletone.h"
#include "Core/Sound/Sound.h"
#include "Platform/Bass/Bass.h"

#include <memory>
#include <string>
#include <vector>

namespace base
{
class Stream;
}

namespace sound
{
class SoundSystem : public base::Singletone<SoundSystem>
{
public:
    SoundSystem();
    ~SoundSystem() override;

    // Goes before the resource manager, which its sounds' samples belong to.
    std::vector<base::SingletoneBase*> GetDependencies() override;

    // A new sound on the sample of folder prefix + name.
    // A sample that fails to load gives a sound that plays nothing.
    std::unique_ptr<Sound> CreateSound(const std::string& name);

    // Plays one piece once (no playlist); an empty name stops the music at once.
    void PlayMusic(const std::string& name);
    // Plays the names in order, wrapping at the end; one name loops.
    void PlayMusicList(const std::vector<std::string>& names);
    void SwitchMusic(const std::string& name);
    std::string GetQueuedMusic();

    void SetMusicVolume(float volume);
    // Sounds belong to their callers; the sound tags apply this volume to
    // each one right before playing it.
    void SetSoundVolume(float volume) { mSoundVolume = volume; }
    float GetMusicVolume() const { return mMusicVolume; }
    float GetSoundVolume() const { return mSoundVolume; }

    // All output, when the application loses and regains activation.
    void Pause();
    void Resume();

private:
    static void OnMusicSync(HSYNC sync, DWORD channel, DWORD data, void* user);
    void StopMusicStream();

    std::string mFolderPrefix;
    std::vector<std::string> mPlaylist;
    std::string mCurrentMusic;
    std::string mQueuedMusic;
    HSTREAM mStream = 0;
    // The stream is fading out towards mQueuedMusic.
    bool mFading = false;
    // Read only by the stream's procedures once it plays.
    std::unique_ptr<base::Stream> mMusicFileStream;
    float mMusicVolume = 1.0f;
    float mSoundVolume = 1.0f;
};
}
