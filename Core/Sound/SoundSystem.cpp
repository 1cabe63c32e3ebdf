#include "Core/Sound/SoundSystem.h"

#include "Core/Base/CriticalSection.h"
#include "Core/Base/Stream.h"
#include "Core/Base/TextEncoding.h"
#include "Core/File/FileInfo.h"
#include "Core/File/FileManager.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Sound/ResourceSound.h"

#include <algorithm>
#include <climits>
#include <memory>

namespace sound
{
namespace
{
// The music lock and the live system outlive the system itself: a notification
// already on its way when the system goes must find it gone, not destroyed.
base::CriticalSection& MusicSection()
{
    static base::CriticalSection* section = new base::CriticalSection();
    return *section;
}

SoundSystem* sLiveSystem = nullptr; // guarded by MusicSection

// The music stream's file procedures over the engine stream.
void MusicClose(void*)
{
    // The system deletes the stream itself.
}

QWORD MusicLength(void* user)
{
    return static_cast<base::Stream*>(user)->Size();
}

DWORD MusicRead(void* buffer, DWORD length, void* user)
{
    return static_cast<base::Stream*>(user)->Read(buffer, length);
}

BOOL MusicSeek(QWORD offset, void* user)
{
    if (offset > static_cast<QWORD>(INT_MAX))
        return FALSE;
    base::Stream* stream = static_cast<base::Stream*>(user);
    return stream->Seek(static_cast<int>(offset), base::SeekOrigin::Begin) == offset ? TRUE : FALSE;
}

const BASS_FILEPROCS kMusicProcs = {MusicClose, MusicLength, MusicRead, MusicSeek};
}

SoundSystem::SoundSystem()
{
    BASS_Init(-1, 44100, 0, nullptr, nullptr);
    BASS_SetConfig(34, 4);
    base::CriticalSectionLock lock(&MusicSection());
    sLiveSystem = this;
}

SoundSystem::~SoundSystem()
{
    base::CriticalSectionLock lock(&MusicSection());
    sLiveSystem = nullptr;
    StopMusicStream();
}

std::vector<base::SingletoneBase*> SoundSystem::GetDependencies()
{
    return base::ExistingDependencies({resource::ResourceManager::Existing()});
}

std::unique_ptr<Sound> SoundSystem::CreateSound(const std::string& name)
{
    std::wstring path = base::ToWide(mFolderPrefix + name, base::TextEncoding::Utf8);
    resource::ResourcePtr sample = resource::ResourceManager::Instance()->Get<sound::ResourceSound>(path);
    if (!sample)
        return nullptr;
    if (!sample->IsLoaded())
        (void)sample->Load(); // a failure leaves sample 0: the sound plays nothing
    HSAMPLE handle = sample.As<sound::ResourceSound>()->GetSample();
    return std::make_unique<Sound>(sample, BASS_SampleGetChannel(handle, TRUE));
}

void SoundSystem::PlayMusic(const std::string& name)
{
    base::CriticalSectionLock lock(&MusicSection());
    mPlaylist.clear();
    SwitchMusic(name);
}

void SoundSystem::PlayMusicList(const std::vector<std::string>& names)
{
    base::CriticalSectionLock lock(&MusicSection());
    mPlaylist = names;
    if (!mPlaylist.empty())
        SwitchMusic(mPlaylist.front());
}

void SoundSystem::StopMusicStream()
{
    if (!mStream)
        return;
    BASS_ChannelStop(mStream);
    BASS_StreamFree(mStream);
    mMusicFileStream.reset();
    mStream = 0;
    mFading = false;
}

void SoundSystem::SwitchMusic(const std::string& name)
{
    base::CriticalSectionLock lock(&MusicSection());
    if (mFading && !name.empty())
    {
        // The fade is already running: the last request is what starts when
        // it ends, even the piece that is fading out.
        mQueuedMusic = name;
        return;
    }
    if (name == mCurrentMusic)
    {
        // The same piece: keep it playing, or start it again once it has ended.
        if (mStream && BASS_ChannelIsActive(mStream) != BASS_ACTIVE_STOPPED)
            return;
        if (!name.empty())
            BASS_ChannelPlay(mStream, TRUE);
        return;
    }
    if (mStream && BASS_ChannelIsActive(mStream) != BASS_ACTIVE_STOPPED && !name.empty())
    {
        // Fade the old piece out; its fade-end notification starts the queued one.
        BASS_ChannelSlideAttribute(mStream, BASS_ATTRIB_VOL, 0.0f, 1000);
        BASS_ChannelSetSync(mStream, BASS_SYNC_SLIDE | BASS_SYNC_MIXTIME, 0, OnMusicSync, nullptr);
        mQueuedMusic = name;
        mFading = true;
        return;
    }
    StopMusicStream();
    if (name.empty())
    {
        mCurrentMusic.clear();
        return;
    }
    std::unique_ptr<file::FileInfo> info(
        file::FileManager::Instance()->Open(base::ToWide(mFolderPrefix + name, base::TextEncoding::Utf8)));
    mMusicFileStream = info ? info->OpenStream() : nullptr;
    if (!mMusicFileStream)
    {
        mCurrentMusic.clear();
        return;
    }
    mStream = BASS_StreamCreateFileUser(STREAMFILE_BUFFER, 0, &kMusicProcs, mMusicFileStream.get());
    if (mStream)
    {
        // The volume goes on before the first block is mixed.
        BASS_ChannelSetAttribute(mStream, BASS_ATTRIB_VOL, mMusicVolume);
        BASS_ChannelPlay(mStream, TRUE);
    }
    else
    {
        mMusicFileStream.reset(); // no stream will ever read it
    }
    if (!mPlaylist.empty())
    {
        BASS_ChannelSetSync(mStream, BASS_SYNC_END, 0, OnMusicSync, nullptr);
        auto it = std::find(mPlaylist.begin(), mPlaylist.end(), name);
        if (it == mPlaylist.end() || ++it == mPlaylist.end())
            it = mPlaylist.begin();
        mQueuedMusic = *it;
    }
    mCurrentMusic = name;
}

void SoundSystem::OnMusicSync(HSYNC, DWORD channel, DWORD, void*)
{
    base::CriticalSectionLock lock(&MusicSection());
    SoundSystem* system = sLiveSystem;
    // A notification that waited for the lock while the main thread replaced
    // its stream is stale: acting on it would cut the new piece.
    if (!system || channel != system->mStream)
        return;
    system->SwitchMusic(std::string());
    system->SwitchMusic(std::string(system->mQueuedMusic));
}

std::string SoundSystem::GetQueuedMusic()
{
    base::CriticalSectionLock lock(&MusicSection());
    return mQueuedMusic;
}

void SoundSystem::SetMusicVolume(float volume)
{
    base::CriticalSectionLock lock(&MusicSection());
    mMusicVolume = volume;
    if (mStream)
        BASS_ChannelSetAttribute(mStream, BASS_ATTRIB_VOL, volume);
}

void SoundSystem::Pause()
{
    BASS_Pause();
}

void SoundSystem::Resume()
{
    BASS_Start();
}
}
