/*
 * Shows an episode's levels as a grid of plates, each a small layer tree built from the profile's
 * record for the current game mode. The constructor prepares the title, the hardcore button, the
 * tabs and the plates, in that order, from one loaded layout. A click on a tab changes the mode in
 * the map and in the progress and then replaces the plates, as they keep what they read when they
 * were made. Hit tests use fixed rectangles, while the zoom and the glow only affect the drawing.
 */
#include "Game/Screens/HUDLevelSelect.h"

#include "Core/Base/Log.h"
#include "Core/File/ImageContainer.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/ParticlesLayer.h"
#include "Core/Layer/TextLayer.h"
#include "Core/Render/ParticleEmitter.h"
#include "Core/Render/ParticleSystem.h"
#include "Game/Content/LocalStrings.h"
#include "Game/Content/PZButtonFrame.h"
#include "Game/Content/PZFrameEntry.h"
#include "Game/Map/PZMap.h"
#include "Game/Progress/PlayerProgress.h"
#include "Game/Screens/HUD.h"
#include "Game/Screens/ScreenFonts.h"
#include "Game/Screens/ScreenLayers.h"
#include "Game/Screens/ScreenText.h"
#include "Game/Screens/TabStrip.h"
#include "Game/Sound/SoundTags.h"

#include <algorithm>

namespace zv
{
namespace
{
constexpr const wchar_t* kNewBadge = L"plate/new";
const render::Color kNextLevelTint{0.0f, 1.0f, 0.0f, 1.0f};
constexpr float kBadgeTextWidth = 80.0f;
constexpr float kBadgeTextScale = 0.6f;

const wchar_t* plateImageName(int stars, bool open)
{
    // Stars come before the open flag: three give "super", one or two "complete", and only a plate
    // without stars asks whether the level is open.
    if (stars == LevelPlate::kMaxStars)
        return L"plate/super";
    if (stars > 0)
        return L"plate/complete";
    return open ? L"plate/incomplete" : L"plate/locked";
}

// The "new" badge: its picture at (x, y, depth -1) and the localised word
// centred on it.
void makeBadge(file::ImageContainer& layout, float x, float y, std::unique_ptr<layer::ImageLayer>& image,
               std::unique_ptr<layer::TextLayer>& text)
{
    // The position is in the parent's space: the plate for a level's badge, the canvas for the
    // hardcore button's, which is drawn without a parent.
    image = layoutImage(layout, kNewBadge);
    image->SetPosition({x, y, -1.0f});
    const math::Point2 size = layoutImageSize(layout, kNewBadge);
    // The word is drawn smaller than the font so that it fits the badge's 80 pixels.
    text = centredText(screenFont(ScreenFontDefault), LocalStrings::Instance()->get(L"episodeSelectNew"),
                       kBadgeTextWidth / kBadgeTextScale);
    text->SetScale({kBadgeTextScale, kBadgeTextScale, 1.0f});
    // Halving as whole numbers keeps the word on full pixels: a badge 75 wide puts it 37 from the
    // left.
    text->SetPosition({x + static_cast<float>(static_cast<int>(size.x) / 2),
                       y + static_cast<float>(static_cast<int>(size.y) / 2), 0.0f});
}
}

// ---- One level's plate ----

LevelPlate::LevelPlate(PZMap& map, int episodeIndex, int index, file::ImageContainer& layout)
    : episode(episodeIndex), levelIndex(index)
{
    // All that follows is read for the mode set in the map now, so a plate is good for that mode
    // only.
    PlayerProgress& progress = map.getProgress();
    const GameMode mode = map.getGameMode();
    open = progress.isLevelOpen(episode, index, mode);
    const int storedStars = progress.getLevelRecord(episode, index, mode).stars;
    // A damaged profile may hold any number: the plate has three star places.
    if (storedStars < 0 || storedStars > kMaxStars)
        LW_LOG(L"The profile gives level %d of episode %d %d stars; shown as %d\n")
            << index << episode << storedStars << std::clamp(storedStars, 0, kMaxStars);
    stars = std::clamp(storedStars, 0, kMaxStars);
    hasStars = stars > 0;

    root = std::make_unique<layer::Layer>();
    const wchar_t* plateName = plateImageName(stars, open);
    plateLayer = layoutImage(layout, plateName);
    const math::Point2 plateSize = layoutImageSize(layout, plateName);
    root->AddChild(plateLayer.get());

    if (hasStars)
    {
        starsPlate = layoutImage(layout, L"stars_plate/plate");
        const math::Point2 starsSize = layoutImageSize(layout, L"stars_plate/plate");
        // Centres the strip and lets it hang 16 pixels past the plate's edge: on a plate 150 high,
        // a strip 40 high starts at 126 and ends at 166.
        starsPlate->SetPosition({(plateSize.x - starsSize.x) / 2.0f, plateSize.y - starsSize.y + 16.0f, 0.0f});
        for (int i = 0; i < stars; ++i)
        {
            starLayers[i] = layoutImage(layout, L"stars_plate/star");
            starLayers[i]->SetPosition({32.0f * static_cast<float>(i), 0.0f, -1.0f});
            starsPlate->AddChild(starLayers[i].get());
        }
        // The stars hang on the strip and the strip on the plate, so they all follow the plate's
        // zoom.
        plateLayer->AddChild(starsPlate.get());
    }

    numberText = centredText(screenFont(ScreenFontTitle), decimalText(index + 1), 170.0f);
    numberText->SetPosition({plateSize.x / 2.0f - 3.0f, plateSize.y / 2.0f - 3.0f, 0.0f});
    plateLayer->AddChild(numberText.get());

    // The remainder gives the column and the quotient the row: with five plates per row, index 7
    // would land in column 2 of row 1, both counted from 0. This canvas rectangle is what
    // contains() tests.
    rect = {static_cast<float>(index % kPerRow) * kSpacing + kFirstX,
            static_cast<float>(index / kPerRow) * kSpacing + kFirstY, plateSize.x, plateSize.y};
    // The root stands at the plate's centre and the picture is moved back by half its size, so
    // that scaling the root zooms around the middle and not from a corner.
    plateLayer->SetPosition({-plateSize.x / 2.0f, -plateSize.y / 2.0f, 0.0f});
    root->SetPosition({rect.x + rect.width / 2.0f, rect.y + rect.height / 2.0f, 0.0f});

    // The progress names a single level here, so at most one plate of a set is marked as the next
    // to play.
    if (open && !hasStars && index == progress.getFirstUnstarredLevel(episode, mode))
    {
        effect = render::ParticleSystem::Instance()->CreateEmitter("active_lvl");
        if (effect)
        {
            effect->SetPosition({0.0f, 0.0f}, 0); // the layer sits at the plate's centre
            effect->SetState(render::ParticlePlaying);
            // The layer gets a plain pointer, so the emitter has to live as long as the layer
            // does; the plate's own update moves it forward.
            effectLayer = std::make_unique<layer::ParticlesLayer>(effect.get(), false);
            root->AddChild(effectLayer.get());
        }
        else
        {
            LW_LOG(L"The particle file lacks 'active_lvl'; the next level shows no glow\n");
        }
        // The tint is set outside the emitter's test, so the next level can still be told apart
        // when the glow cannot be created.
        numberText->SetColor(kNextLevelTint);
    }

    // The seen value is a count and the index starts at 0: with 5 seen, levels 0 to 4 carry no
    // badge and level 5 does, once it is open.
    if (open && progress.getEpisodeLevelsSeen(episode, mode) < index + 1)
    {
        makeBadge(layout, 50.0f, -20.0f, badgeImage, badgeText);
        plateLayer->AddChild(badgeImage.get());
        plateLayer->AddChild(badgeText.get());
    }

    // The number is built in every case and only hidden: a closed plate and one with all three
    // stars show their picture alone.
    numberText->SetVisible(open && stars != kMaxStars);
}

LevelPlate::~LevelPlate() = default; // each layer leaves its parent as it is deleted

bool LevelPlate::contains(int x, int y) const
{
    // The edges themselves do not count, and the zoom is ignored, so a growing plate takes no
    // clicks from its neighbours.
    const float px = static_cast<float>(x);
    const float py = static_cast<float>(y);
    return px > rect.x && px < rect.x + rect.width && py > rect.y && py < rect.y + rect.height;
}

void LevelPlate::update(float dt)
{
    // Growing by 0.1 takes 0.2 seconds and going back takes 0.1, so a plate the pointer has left
    // settles twice as fast as it rose.
    zoom = hovered ? std::min(zoom + dt * 0.5f, kMaxZoom) : std::max(zoom - dt, 1.0f);
    root->SetScale({zoom, zoom, 1.0f});
    if (effect)
        effect->Update(dt);
}

// ---- The screen ----

HUDLevelSelect::HUDLevelSelect(PZMap& map) : mMap(map)
{
    // The layout comes first: the text slots, the buttons, the badge, the tabs and the plates
    // below all draw on it.
    loadLayout(kLayoutPath);
    SoundTags::Instance()->PlayMusic(kMusicPath);
    setFont(screenFont(ScreenFontDefault));
    mMap.nameInputReturn = L"levels";

    const int episode = mMap.getEpisode();
    const bool hardcore = isHardcore(mMap.getGameMode());
    LocalStrings* strings = LocalStrings::Instance();
    titleLayer = centredText(screenFont(hardcore ? ScreenFontDefault : ScreenFontTitle),
                             strings->get((hardcore ? L"episodeHardcore" : L"episode") + decimalText(episode)),
                             1024.0f);
    // The slot only lends its place: the title is a separate layer put at the middle of the box,
    // so a box at x 100 and 300 wide centres it at 250. Without the slot the layer stays where it
    // was created.
    if (auto slot = textSlots.find(L"episode"); slot != textSlots.end())
    {
        const math::RectF& box = slot->second->mRect;
        titleLayer->SetPosition({box.x + box.width / 2.0f, box.y + box.height / 2.0f, 0.0f});
    }

    PlayerProgress& progress = mMap.getProgress();
    PZButtonFrame* hardcoreButton = findButton(L"unlocked_d");
    const int hardcoreLevels = mMap.getHardcoreLevelCount(episode);
    if (!hardcore)
    {
        // The button is shown only if the episode has hardcore levels. Its place comes from
        // constants and not from the layout, and the badge below uses the same ones, so the two
        // stay together.
        if (hardcoreButton)
        {
            hardcoreButton->mVisible = hardcoreLevels > 0;
            hardcoreButton->mRect.x = kHardcoreButtonX;
            hardcoreButton->mRect.y = kHardcoreButtonY;
        }
        if (hardcoreLevels > 0 && layout && progress.getEpisodeLevelsSeen(episode, GameModeHardcore) < hardcoreLevels)
            makeBadge(*layout, kHardcoreButtonX + 50.0f, kHardcoreButtonY - 20.0f, hardcoreBadge, hardcoreBadgeText);
        setFrameVisible(L"skulls", false);
    }
    else
    {
        // Hardcore mode hides both the way into itself and the "upgrade" button.
        if (hardcoreButton)
            hardcoreButton->mVisible = false;
        if (PZButtonFrame* shop = findButton(L"upgrade"))
            shop->mVisible = false;
    }
    setText(L"gems", decimalText(progress.getGems()));

    if (layout)
    {
        // A tab's place in this list is also its game mode's number: select() below gets the mode
        // as an index, and onMouseDown turns the index back into a mode. The order must therefore
        // match the enum. In hardcore the list stays empty.
        std::vector<std::wstring> keys;
        if (!hardcore)
            keys = {L"level_tab_0", L"level_tab_1", L"level_tab_2"};
        tabs = std::make_unique<TabStrip>(*layout, keys, std::vector<bool>(keys.size(), true));
        tabs->select(static_cast<size_t>(mMap.getGameMode()));
    }
    // The plates must be built before the next line raises the seen count; the other way round, no
    // level would count as new and no badge would appear.
    buildPlates();
    progress.setEpisodeLevelsSeen(episode, mMap.getGameMode(), levelCount());
}

HUDLevelSelect::~HUDLevelSelect()
{
    levelPlates.clear(); // they take their pictures from the layout
}

int HUDLevelSelect::levelCount() const
{
    const int episode = mMap.getEpisode();
    return isHardcore(mMap.getGameMode()) ? mMap.getHardcoreLevelCount(episode) : mMap.getLevelCount(episode);
}

void HUDLevelSelect::buildPlates()
{
    // The old plates go before the early return, so none from another mode is left when there is
    // nothing to build. The test also covers a negative count.
    levelPlates.clear();
    const int count = levelCount();
    if (count <= 0 || !layout)
        return;
    for (int i = 0; i < count; ++i)
        levelPlates.push_back(std::make_unique<LevelPlate>(mMap, mMap.getEpisode(), i, *layout));
}

int HUDLevelSelect::hitTest(int x, int y)
{
    // The open flag plays no part here: a closed level's index is returned like any other.
    for (const auto& plate : levelPlates)
        if (plate->contains(x, y))
            return plate->levelIndex;
    return -1;
}

void HUDLevelSelect::onMouseDown(int x, int y)
{
    const int index = tabs ? tabs->hitTest(x, y) : -1;
    // In hardcore a click on the strip changes nothing, so that mode is not left this way.
    if (index == -1 || isHardcore(mMap.getGameMode()))
        return;
    const GameMode mode = static_cast<GameMode>(index);
    // The mode has to be in the map before buildPlates runs, because the level count and each
    // plate's record are looked up by it.
    mMap.setGameMode(mode);
    mMap.getProgress().setMode(mode);
    SoundTags::PlayClick();
    // This destroys every plate, so no pointer to one may be kept across a tab click; the hover
    // starts again with the next mouse move.
    buildPlates();
}

void HUDLevelSelect::onMouseMove(int x, int y)
{
    HUDWindow::onMouseMove(x, y);
    // A closed plate never gets the hover flag and so never zooms.
    for (const auto& plate : levelPlates)
        if (plate->open)
            plate->hovered = plate->contains(x, y);
    if (tabs)
        tabs->hover(x, y);
}

void HUDLevelSelect::update(float dt)
{
    HUDWindow::update(dt);
    for (const auto& plate : levelPlates)
        plate->update(dt);
    if (tabs)
        tabs->update(dt);
    PlayerProgress& progress = mMap.getProgress();
    if (isHardcore(mMap.getGameMode()) && !progress.isEventShown(kHardcoreNotice))
    {
        // Recorded first, so the description shows once per profile.
        progress.setEventShown(kHardcoreNotice);
        LocalStrings* strings = LocalStrings::Instance();
        mMap.getHud().showMessage(strings->get(L"HardcoreTitle"), strings->get(L"HardcoreDescMessage"),
                                  mMap.getScreenState());
    }
}

void HUDLevelSelect::draw(render::Graphics* graphics)
{
    // The order sets what covers what: the window's frames lie at the bottom, then come the
    // plates, the title, the hardcore badge with its word over it, and the tabs on top.
    HUDWindow::draw(graphics);
    for (const auto& plate : levelPlates)
        drawLayerTree(*graphics, *plate->root);
    drawLayerTree(*graphics, *titleLayer);
    if (hardcoreBadge)
        drawLayerTree(*graphics, *hardcoreBadge);
    if (hardcoreBadgeText)
        drawLayerTree(*graphics, *hardcoreBadgeText);
    if (tabs)
        tabs->draw(*graphics);
}
}
