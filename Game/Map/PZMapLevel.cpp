// PZMap: starting and loading a level, the data sheets and the routes.

#include "Core/Base/Log.h"
#include "Core/Base/Stream.h"
#include "Core/Base/TextEncoding.h"
#include "Core/File/FileManager.h"
#include "Game/App/Game.h"
#include "Game/Combat/PZProtoStore.h"
#include "Game/Combat/SheetReader.h"
#include "Game/Content/OwnedVector.h"
#include "Game/Content/PZEmitter.h"
#include "Game/Content/PZObjectList.h"
#include "Game/Map/LevelScenery.h"
#include "Game/Map/PZMap.h"
#include "Game/Map/PZSpot.h"
#include "Game/Map/RouteBuilder.h"
#include "Game/Map/RouteTable.h"
#include "Game/Progress/PlayerProgress.h"
#include "Game/Screens/HUD.h"
#include "Game/Sound/SoundTags.h"
#include "Game/Tutorial/PZTutorial.h"

#include <cstdlib>
#include <tinyxml2.h>

namespace zv
{
namespace
{
// A child of the level's `map`; a missing one is logged and read as empty.
const tinyxml2::XMLElement& levelChild(const tinyxml2::XMLElement& map, const char* name,
                                       const tinyxml2::XMLElement& empty, const std::wstring& path)
{
    if (const tinyxml2::XMLElement* child = map.FirstChildElement(name))
        return *child;
    LW_LOG(L"%s: the level has no <%s>; read as empty.\n") << path << base::ToWide(name, base::TextEncoding::Utf8);
    return empty;
}
}

void PZMap::startLevel()
{
    mLevelPath = levelPath(mGameMode, mEpisode, mLevel);
    if (Failed(loadLevel()))
        return; // logged; the level select is back, and nothing has started
    setDropChanceOverride(mProgress->getTutorialParam(L"dropChanceOverride"));
    // Episode and level count from 0 but are named from 1, so the very first level sends
    // "level_1_1_start". The event must follow loadLevel(), which resets the unfinished tutorial
    // steps.
    tutorialEvent(L"level_" + std::to_wstring(mEpisode + 1) + L"_" + std::to_wstring(mLevel + 1) + L"_start");
}

LWResultEnum PZMap::loadLevel()
{
    if (Game* game = Game::instance(); game && Failed(game->drawLoadingScreen()))
        LW_LOG(L"The loading frame cannot be drawn\n");
    mWallet->reset();
    // The factors and extra lives return to zero before the upgrades are applied, so nothing
    // carries over from the level before. Both steps must precede the uses below: mExtraLives in
    // the lives, mStartGoldFactor in loadLevelXml().
    mKillRewardFactor = 0.0f;
    mStartGoldFactor = 0.0f;
    mExtraLives = 0;
    applyLevelStartUpgrades();
    // The sheets come before the level file, because loadLevelXml() looks up the spots' towers in
    // mProtoStore.
    loadSheets();
    mDroppedItems->clear();
    disarmSpell();
    mScreenState = ScreenLoading;
    mGameSpeed = 0.0f;
    mHud->resetSpells();
    clearCombatObjects();
    // Hardcore gives one life and ignores mExtraLives. In other modes 2 extra lives make 27.
    const float lives = isHardcore(mGameMode) ? 1.0f : 25.0f + static_cast<float>(mExtraLives);
    setLives(lives, lives);

    if (Failed(loadLevelXml(mLevelPath)))
    {
        // Nothing of the level is played (nor won): back to the level select.
        mHud->showLevelSelect();
        return LWResultEnum::Error;
    }
    mGameSpeed = 1.0f;
    mScreenState = ScreenPlaying;
    SoundTags::Instance()->PlayMusic(levelMusic(mEpisode));
    // This needs the route graph and the level document that loadLevelXml() has just filled in.
    buildRoutes();
    getTutorial().resetUnfinishedSteps();
    refreshHudCounters();
    showLevelStartNotice();
    return LWResultEnum::Ok;
}

void PZMap::loadSheets()
{
    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* data = document.NewElement("data");
    document.InsertEndChild(data);
    for (const char* sheet : {"towers", "units", "ammo"})
    {
        tinyxml2::XMLElement* element = document.NewElement(sheet);
        data->InsertEndChild(element);
        // Each sheet becomes a child of <data> under its own name: "towers" is read from
        // pz/towers_sheet.csv into <towers>.
        loadSheetToXML(std::string("pz/") + sheet + "_sheet.csv", element, document);
    }
    // What points to the prototypes goes before they do.
    clearCombatObjects();
    // An existing store is emptied and refilled rather than replaced, so its address stays the
    // same across levels.
    if (mProtoStore)
    {
        mProtoStore->clear();
        mProtoStore->loadFromXML(*data);
    }
    else
    {
        mProtoStore = std::make_unique<PZProtoStore>(*data);
    }
    setCombatProtos(mProtoStore.get());

    readSetupSheet(file::readFileToString(L"pz/setup_sheet.csv"), mEpisodes);
    mSellFactor = 0.5f;
    mStartingGems = 0;
}

LWResultEnum PZMap::loadLevelXml(const std::wstring& path)
{
    // The old level is taken down before the new file is read. A failure below therefore leaves an
    // empty battlefield with a null mScenery, not a mix of two levels.
    mSprites->clear();
    createSpellButtons();
    mLevelPath = path;
    clearCombatObjects();
    mSpots->spots.clear();
    clearOwnedVector(mEffects);
    clearOwnedVector(mBattleEffects);
    mRouteGraph.clear();
    mRouteTable->clear();
    mRingMenu.reset(); // it points at the spot frames and towers
    mScenery.reset();
    mLevelDocument.reset();
    mLevelBudget = 0;

    auto document = std::make_unique<tinyxml2::XMLDocument>();
    const std::string text = file::readFileToString(path);
    // An empty file is treated like a missing one, since both arrive as empty text.
    if (text.empty() || document->Parse(text.c_str(), text.size()) != tinyxml2::XML_SUCCESS)
    {
        LW_LOG(L"%s: the level file is missing or not well-formed XML.\n") << path;
        return LWResultEnum::Error;
    }
    const tinyxml2::XMLElement* map = document->RootElement();
    if (!map || std::string_view(map->Name()) != "map")
    {
        LW_LOG(L"%s: the level file has no <map>.\n") << path;
        return LWResultEnum::Error;
    }
    // The document is kept only once its root has proved to be <map>. It outlives this call
    // because buildRoutes() reads the waves from it when no route cache fits.
    mLevelDocument = std::move(document);

    tinyxml2::XMLDocument emptyDocument;
    const tinyxml2::XMLElement& empty = *emptyDocument.InsertEndChild(emptyDocument.NewElement("empty"))->ToElement();
    const tinyxml2::XMLElement& li = levelChild(*map, "li", empty, path);
    const tinyxml2::XMLElement& budget = levelChild(*map, "budget", empty, path);
    // A budget without text, or with text that doesn't start with a number, counts as 0.
    mLevelBudget = budget.GetText() ? std::atoi(budget.GetText()) : 0;
    mRouteGraph.loadPointList(levelChild(*map, "points", empty, path), mCoordinateScale);
    mRouteGraph.loadLinkList(levelChild(*map, "links", empty, path), mCoordinateScale);
    mSpots->loadFromXML(levelChild(*map, "spots", empty, path));
    loadCombatWaves(levelChild(*map, "waves", empty, path)); // a level without waves is logged

    mWallet->addMoney(PlayerWallet::startGold(mLevelBudget, mStartGoldFactor));
    // The displayed gold is set equal to the real amount, so the two start the level without a
    // gap.
    mWallet->displayedGold = mWallet->gold;

    const std::string folder = pictureFolder(li.GetText() ? li.GetText() : "");
    if (folder.empty())
        LW_LOG(L"%s: <li> names no picture under /pz/data/.\n") << path;
    // A level without a usable picture still loads, with a scenery built from no folder.
    mScenery = folder.empty() ? std::make_unique<LevelScenery>() : std::make_unique<LevelScenery>(folder);

    int n = 0;
    for (const auto& spot : mSpots->spots)
    {
        // Ownership is keyed by the spot's position in the list: "#0" for the first, "#1" for the
        // second. Reordering the spots in a level file would hand a player's owned spots to
        // others.
        const bool owned = mProgress->isSpotOwned(L"#" + std::to_wstring(n), mEpisode, mLevel);
        mScenery->addSpot(*spot, n, owned);
        const int towerId = spot->params.getInt(L"tower_id");
        // A tower_id of 0 means that the spot names no tower. An unknown id is only logged, and
        // the level goes on loading.
        if (towerId != 0 && !mProtoStore->findById(towerId))
            LW_LOG(L"%s: spot %d names tower %d, which the sheets do not hold; skipped.\n") << path << n << towerId;
        ++n;
    }
    buildPresetTowers();
    // Sorting waits until the spots and preset towers are in place, and the ambient effects are
    // made afterwards from the frames as they will be drawn.
    mScenery->sortFrames();
    createAmbientEffects();
    // The target is painted at once, so the route graph must already be loaded.
    createPreRenderTarget();
    mScreenState = ScreenPlaying;
    return LWResultEnum::Ok;
}

std::wstring PZMap::getRouteCachePath() const
{
    return routeCachePath(mGameMode, mEpisode, mLevel);
}

bool PZMap::loadRouteCache()
{
    std::unique_ptr<base::Stream> stream(file::FileManager::Instance()->OpenStream(getRouteCachePath()));
    // A level without a cache is an ordinary case and isn't logged; only a cache that doesn't
    // match the route graph is.
    if (!stream)
        return false;
    if (mRouteTable->readCache(*stream, mRouteGraph))
        return true;
    LW_LOG(L"%s: the route cache does not fit the level; the routes are computed.\n") << getRouteCachePath();
    return false;
}

void PZMap::buildRoutes()
{
    mRouteTable->clear();
    if (loadRouteCache())
        return;
    // Tracks come from the kept level document. If it has no <waves>, the list stays empty and the
    // routes are still built from the graph.
    std::vector<WaveTrack> tracks;
    if (mLevelDocument && mLevelDocument->RootElement())
        if (const tinyxml2::XMLElement* waves = mLevelDocument->RootElement()->FirstChildElement("waves"))
            tracks = readWaveTracks(*waves);
    // The prefix picks the free function; without it the name would find this member instead.
    zv::buildRoutes(mRouteGraph, *mRouteTable, tracks);
}
}
