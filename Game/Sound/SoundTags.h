#pragma once

// The sound sheet "pz/sounds_sheet.csv": game code plays sounds by tag, at the
// player's sound volume, and music files as looping playlists at the player's
// music volume.

#include "Core/Base/Singletone.h"

#include <memory>
#include <string>
#include <vector>

namespace sound
{
class Sound;
}

namespace zv
{
// Where the player's volumes come from (the current profile's progress).
class SoundVolumeSource
{
public:
    virtual ~SoundVolumeSource() = default;
    virtual float getMusicVolume() = 0;
    virtual float getSoundVolume() = 0;
};

// One row of the sheet. Group and volume are kept but do not affect playback.
struct SoundTagEntry
{
    ~SoundTagEntry();

    std::wstring tag;
    std::wstring file; // under "pz/data/sound/"; may be empty
    int group = 0;
    float volume = 1.0f;
    std::unique_ptr<sound::Sound> sound; // null when file is empty
};

class SoundTags : public base::Singletone<SoundTags>
{
public:
    ~SoundTags() override;

    // Replaces the rows with those of the sheet (a missing sheet leaves none).
    // Rows that name the same file share its sample. Always true.
    bool LoadSheet(const std::wstring& path);
    // Plays the first row of the tag that names a file; false when none does.
    bool PlaySound(const std::wstring& tag);
    // Plays one music file (e.g. "pz/data/music/main_menu.ogg") in a loop.
    void PlayMusic(const std::wstring& path);
    void Clear();

    // Not owned; while none is set both volumes are 1.0.
    void SetVolumeSource(SoundVolumeSource* source) { mVolumes = source; }

    const std::vector<std::unique_ptr<SoundTagEntry>>& GetRows() const { return mRows; }

    // The "simple" click every button and screen plays; a sheet without
    // the sound plays nothing.
    static void PlayClick();

private:
    std::vector<std::unique_ptr<SoundTagEntry>> mRows; // in sheet order
    SoundVolumeSource* mVolumes = nullptr;
};
}
