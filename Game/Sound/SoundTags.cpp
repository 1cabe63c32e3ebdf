/*
 * Loads a semicolon-separated sheet into rows that pair a tag with a ready-made sound, and plays
 * sounds and music through the sound system. LoadSheet() must have run before PlaySound() can find
 * a tag. Both kinds of playback ask the volume source at the moment they start, and use full
 * volume when none is set.
 */
#include "Game/Sound/SoundTags.h"

#include "Core/Base/Log.h"
#include "Core/Base/TextEncoding.h"
#include "Core/Base/Tokenizer.h"
#include "Core/File/FileHelpers.h"
#include "Core/Sound/Sound.h"
#include "Core/Sound/SoundSystem.h"

#include <utf8cpp/utf8.h>

namespace zv
{
namespace
{
const char kSoundFolder[] = "pz/data/sound/";
}

// Defined here, where sound::Sound is a complete type, because the unique_ptr member must be able
// to delete it.
SoundTagEntry::~SoundTagEntry() = default;

SoundTags::~SoundTags()
{
    Clear();
}

void SoundTags::Clear()
{
    mRows.clear();
}

bool SoundTags::LoadSheet(const std::wstring& path)
{
    Clear();
    const std::string text = file::ReadTextFile(path);
    size_t start = 0;
    for (int lineNumber = 1; start < text.size(); ++lineNumber)
    {
        size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // A last line without a line end moves start to the end of the text, which stops the loop.
        start = end == std::string::npos ? text.size() : end + 1;
        // A sheet saved with CR LF line ends must not leave the CR in its last field.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::string compact;
        // Spaces inside fields go too: "my click" becomes "myclick", so a tag or file name
        // containing spaces cannot be matched as written.
        base::RemoveCharacter(line, ' ', compact);
        if (compact.empty())
            continue;
        base::Tokenizer fields(compact, ';', false);
        std::string tag;
        std::string file;
        fields.NextToken(&tag);
        fields.NextToken(&file);
        // Comment rows are dropped before the UTF-8 check, so their encoding does not cause a log
        // entry.
        if (!tag.empty() && tag[0] == '#')
            continue;
        if (tag.empty() || !utf8::is_valid(tag.begin(), tag.end()) || !utf8::is_valid(file.begin(), file.end()))
        {
            LW_LOG(L"%s(%d): damaged sound sheet row skipped.\n") << path << lineNumber;
            continue;
        }
        auto row = std::make_unique<SoundTagEntry>();
        row->tag = base::ToWide(tag, base::TextEncoding::Utf8);
        row->file = base::ToWide(file, base::TextEncoding::Utf8);
        int ignored = 0;
        // The order is tag, file, volume, group and a fifth field that is read and dropped:
        // "simple;click;0.8;2;0" gives volume 0.8 and group 2.
        fields >> row->volume >> row->group >> ignored;
        if (!file.empty())
            row->sound = sound::SoundSystem::Instance()->CreateSound(kSoundFolder + file);
        mRows.push_back(std::move(row));
    }
    return true;
}

bool SoundTags::PlaySound(const std::wstring& tag)
{
    for (const std::unique_ptr<SoundTagEntry>& row : mRows)
    {
        // A row without a file is passed over, so a later row with the same tag can still be
        // played.
        if (row->tag != tag || row->file.empty())
            continue;
        if (row->sound)
        {
            row->sound->SetVolume(mVolumes ? mVolumes->getSoundVolume() : 1.0f, 0.0f);
            row->sound->Play();
        }
        // Also reached when the row names a file but has no sound object: the tag counts as found
        // though nothing is heard.
        return true;
    }
    return false;
}

void SoundTags::PlayMusic(const std::wstring& path)
{
    sound::SoundSystem* system = sound::SoundSystem::Instance();
    system->PlayMusicList({base::ToNarrow(path, base::TextEncoding::Utf8)});
    // Set on each call; a later change of the player's setting reaches the music through here at
    // the next PlayMusic().
    system->SetMusicVolume(mVolumes ? mVolumes->getMusicVolume() : 1.0f);
}

void SoundTags::PlayClick()
{
    (void)Instance()->PlaySound(L"simple"); // a sheet without the sound plays nothing
}
}
