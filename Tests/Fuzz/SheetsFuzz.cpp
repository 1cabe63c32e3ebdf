// The game's semicolon-separated sheets, each as its reader takes it and
// then asked what the game asks of it. The first byte picks the sheet: a
// data sheet (towers, units, ammo) into the prototype store, the setup
// sheet, the strings, the sound sheet, "pz/unlocks.csv" or the spell sheet;
// the rest is the sheet's text.

#include "Core/File/FileManager.h"
#include "Game/Combat/PZProto.h"
#include "Game/Combat/PZProtoStore.h"
#include "Game/Combat/PZSpellSheet.h"
#include "Game/Combat/SheetReader.h"
#include "Game/Content/LocalStrings.h"
#include "Game/Content/PZResources.h"
#include "Game/Map/EpisodeQueries.h"
#include "Game/Map/UnlockTable.h"
#include "Game/Sound/SoundTags.h"
#include "Platform/Win32/Utf8.h"
#include "Tests/Fuzz/FuzzSupport.h"

#include <tinyxml2.h>

#include <iterator>
#include <string>

namespace
{
const std::wstring kSource = L"fuzz.csv";

void DataSheet(const std::string& text)
{
    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* data = document.NewElement("data");
    document.InsertEndChild(data);
    tinyxml2::XMLElement* units = document.NewElement("units");
    data->InsertEndChild(units);
    zv::appendSheetRows(text, kSource, units, document);
    {
        zv::PZProtoStore store(*data);
        for (const auto& proto : store.protos())
        {
            (void)store.findById(proto->id);
            for (const auto& child : proto->children)
                (void)store.findById(child->id);
        }
    }
    zv::PZResources::Instance()->clear(); // the sets the rows named
}

void SetupSheet(const std::string& text)
{
    zv::EpisodeTable table;
    zv::readSetupSheet(text, table);
    int consecutive = 0;
    (void)zv::totalLevelCount(table, &consecutive);
    for (const auto& [episode, row] : table)
    {
        (void)zv::episodeLevelCount(table, episode);
        (void)zv::episodeHardcoreLevelCount(table, episode);
        (void)zv::isEpisodeOpen(table, episode, 3);
    }
}

void Strings(const std::string& text)
{
    delete zv::LocalStrings::Existing(); // each input is the only sheet
    zv::LocalStrings& strings = *zv::LocalStrings::Instance();
    strings.parse(text, kSource);
    for (const char* key : {"game_caption", "profile_corrupt", "missing_key"})
        (void)strings.get(win32::Utf8ToWide(key));
}

void SoundSheet(const uint8_t* data, size_t size)
{
    fuzz::WriteFile("sounds_sheet.csv", data, size);
    zv::SoundTags& tags = *zv::SoundTags::Instance();
    (void)tags.LoadSheet(win32::Utf8ToWide(fuzz::WorkFolder() + "sounds_sheet.csv")); // always true
    for (const auto& row : tags.GetRows())
        (void)tags.PlaySound(row->tag); // a row without a sound plays nothing
    tags.Clear();
}

void Unlocks(const std::string& text)
{
    const zv::UnlockTable table = zv::UnlockTable::fromText(text);
    std::vector<int> list;
    for (int episode = 0; episode < 3; ++episode)
        for (int level = 0; level < 6; ++level)
        {
            (void)table.isUnlockedAt(episode, level, 1);
            table.getLevelUnlocks(episode, level, zv::GameModeNormal, list);
            table.getLevelUnlocks(episode, level, zv::GameModeHardcore, list);
        }
}

void SpellSheet(const std::string& text)
{
    zv::PZSpellSheet sheet(L"no such sheet");
    sheet.parse(text, kSource);
    for (const auto& row : sheet.rows())
        (void)sheet.findByKey(row->key);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % 6)
    {
    case 0:
        DataSheet(text);
        break;
    case 1:
        SetupSheet(text);
        break;
    case 2:
        Strings(text);
        break;
    case 3:
        SoundSheet(data + 1, size - 1);
        break;
    case 4:
        Unlocks(text);
        break;
    case 5:
        SpellSheet(text);
        break;
    }
    return 0;
}
