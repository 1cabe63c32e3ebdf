// A level file as the battlefield reads it over the default data (points,
// links, spots with their preset towers, budget, waves, picture), its
// routes, then a minute of play at double speed, so the waves spawn and walk
// what the file describes. The sheets stay as the battlefield loaded them at
// its start: they are the same for every input, and reloading them would
// take most of the time of a run.

#include "Core/File/Profiles.h"
#include "Game/Map/PZMap.h"
#include "Tests/Fuzz/FuzzSupport.h"
#include "Platform/Win32/Utf8.h"

#include <string>

namespace
{
// A level far beyond the shipped ones: no route cache answers for it.
constexpr int kEpisode = 90;
constexpr float kStep = 0.25f;
constexpr int kFrames = 120;

zv::PZMap& Map()
{
    static zv::PZMap* map = [] {
        fuzz::WorkContainer();
        fuzz::MountDefaultData();
        file::Profiles::Instance()->SetOtherInstanceRunning(true); // nothing is saved
        auto* created = new zv::PZMap;
        created->setEpisode(kEpisode);
        return created;
    }();
    return *map;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zv::PZMap& map = Map();
    static const std::wstring path = win32::Utf8ToWide(fuzz::WorkFolder() + "level.xml");
    fuzz::WriteFile("level.xml", data, size);
    map.getWallet().reset();
    if (Failed(map.loadLevelXml(path)))
        return 0; // logged; nothing of the level is played
    map.buildRoutes();
    map.setLives(25.0f, 25.0f);
    map.setGameSpeed(2.0f);
    for (int frame = 0; frame < kFrames && map.getScreenState() == zv::ScreenPlaying; ++frame)
        map.update(kStep);
    return 0;
}
