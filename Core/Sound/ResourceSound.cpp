/*
 * Reads a whole sound file into memory, has BASS decode it into a sample and keeps the sample's
 * handle until unloading. Release passes the object to the registry of its own type, which unloads
 * and deletes it.
 */
#include "Core/Sound/ResourceSound.h"

#include "Core/Base/Log.h"
#include "Core/Base/Stream.h"
#include "Core/File/FileInfo.h"
#include "Core/File/FileManager.h"
#include "Core/Resource/ResourceManager.h"

#include <memory>
#include <vector>

namespace sound
{
LWResultEnum ResourceSound::Release()
{
    return resource::ResourceManager::Instance()->Release<ResourceSound>(this);
}

LWResultEnum ResourceSound::DoLoad()
{
    static const std::wstring kSuffixes[] = {L"", L".ogg", L".wav"};
    // The 3 is the number of entries in kSuffixes; change the two together.
    std::unique_ptr<file::FileInfo> info(file::FileManager::Instance()->Open(mName, kSuffixes, 3));
    if (!info)
    {
        LW_LOG(L"Sound file '%s' not found.\n") << mName;
        return LWResultEnum::Error;
    }
    std::unique_ptr<base::Stream> stream(info->OpenStream());
    // A stream that did not open gives an empty buffer and is reported by the same branch as a
    // short read.
    std::vector<unsigned char> bytes(stream ? stream->Size() : 0);
    if (!stream || stream->Read(bytes.data(), static_cast<unsigned>(bytes.size())) != bytes.size())
    {
        LW_LOG(L"Sound file '%s' cannot be read.\n") << info->mFullPath;
        return LWResultEnum::Error;
    }
    // The mixer decodes its own copy; the file's bytes go when this returns.
    mSample = BASS_SampleLoad(TRUE, bytes.data(), 0, static_cast<DWORD>(bytes.size()), 65535, 0);
    if (!mSample)
        LW_LOG(L"Sound file '%s' is not a readable WAV or Ogg Vorbis file.\n") << info->mFullPath;
    return LWResultEnum::Ok;
}

LWResultEnum ResourceSound::DoUnLoad()
{
    BASS_SampleFree(mSample);
    mSample = 0;
    return LWResultEnum::Ok;
}
}
