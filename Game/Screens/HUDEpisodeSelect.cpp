/*
 * Builds one carousel plate per episode from the layout's pictures and the player's progress, then
 * lets the carousel steer the screen through callbacks: a new index changes the title, and the
 * start and end of a move fade the play button out and in. The mouse handlers share the pressed
 * flag, so that a press which hit no button can turn into a drag. The per-frame update moves the
 * carousel first and then fits the arrows and the play button to it.
 */
#include "Game/Screens/HUDEpisodeSelect.h"

#include "Core/Base/StringFormatter.h"
#include "Core/File/ImageContainer.h"
#include "Core/Render/Graphics.h"
#include "Game/Content/LayoutFolder.h"
#include "Game/Content/LocalStrings.h"
#include "Game/Content/PZButtonFrame.h"
#include "Game/Content/PZFrameEntry.h"
#include "Game/Map/PZMap.h"
#include "Game/Progress/PlayerProgress.h"
#include "Game/Screens/EpisodeCarousel.h"
#include "Game/Screens/ScreenFonts.h"
#include "Game/Screens/ScreenText.h"

#include <algorithm>

namespace zv
{
namespace
{
// The carousel is drawn inside the canvas between the side frames.
const math::RectF kCarouselClip{40.0f, 0.0f, 940.0f, 768.0f};

// Without a loaded layout the caller gets a default-constructed entry, so the plates can still be
// put together.
std::unique_ptr<PZFrameEntry> layoutEntry(file::ImageContainer* layout, const std::wstring& name)
{
    return layout ? createFrameEntry(*layout, name) : std::make_unique<PZFrameEntry>();
}
}

HUDEpisodeSelect::HUDEpisodeSelect(PZMap& map)
    : carousel(std::make_unique<EpisodeCarousel>()), mMap(map), mPlateFont(screenFont(ScreenFontTitle)),
      mNewText(LocalStrings::Instance()->get(L"episodeSelectNew"))
{
    loadLayout(kLayoutPath);
    // Both frames must exist before the loop below: addEpisode stores plain pointers to them in
    // the carousel's items.
    lockFrame = layoutEntry(layout.get(), L"plates/lock");
    newFrame = layoutEntry(layout.get(), L"plates/new");
    // With no episodes the loop adds nothing, and the inner max below keeps the clamp's upper
    // bound at 0 instead of -1, which would lie under its lower bound.
    const int episodes = mMap.getEpisodeCount();
    for (int n = 1; n <= episodes; ++n)
        addEpisode(n);
    // A stored episode the table no longer has would leave the middle empty.
    carousel->index = std::clamp(mMap.getProgress().getLastEpisode(), 0, std::max(carousel->count() - 1, 0));
    carousel->onIndexChanged = [this](int index) { showEpisodeTitle(index); };
    carousel->onMoveStart = [this] { fadeOutPlay(); };
    carousel->onMoveEnd = [this] { fadeInPlay(); };

    // The index was assigned directly and not through a move, so the first title has to be set by
    // hand.
    showEpisodeTitle(carousel->index);
    setText(L"caption", LocalStrings::Instance()->get(L"episodes_caption"));
    setText(L"stars", decimalText(mMap.getProgress().getStarCount(-1)) + L"/" +
                          decimalText(9 * mMap.getTotalLevelCount()));
}

// Defined here because the header only forward-declares EpisodeCarousel, and deleting it needs the
// full type.
HUDEpisodeSelect::~HUDEpisodeSelect() = default;

void HUDEpisodeSelect::addEpisode(int n)
{
    const int episode = n - 1;
    EpisodeCarouselItem item;
    item.plate = layoutEntry(layout.get(), L"plates/chapter_0" + std::to_wstring(n));
    LocalStrings* strings = LocalStrings::Instance();
    const int levels = mMap.getLevelCount(episode);
    // A closed plate gets the lock whatever its level count. The text differs: above 0 it names
    // the stars needed, exactly -1 gives the "comingSoon" text, and 0 leaves it empty.
    if (!mMap.isEpisodeUnlocked(episode))
    {
        if (levels > 0)
        {
            base::StringFormatter<wchar_t> text(strings->get(L"unlockEpisodeText"));
            text << mMap.getStarsToUnlock(episode);
            text.CopyRest();
            item.text = text.Result();
        }
        else if (levels == -1)
        {
            item.text = strings->get(L"comingSoon");
        }
        item.lock = lockFrame.get();
    }
    else
    {
        // Unseen levels in either mode are enough: 10 of 10 normal levels seen but 3 of 5 hardcore
        // ones still gives the badge.
        PlayerProgress& progress = mMap.getProgress();
        if (progress.getEpisodeLevelsSeen(episode, GameModeNormal) < levels ||
            progress.getEpisodeLevelsSeen(episode, GameModeHardcore) < mMap.getHardcoreLevelCount(episode))
            item.badge = newFrame.get();
    }
    carousel->items.push_back(std::move(item));
}

void HUDEpisodeSelect::showEpisodeTitle(int i)
{
    // The index goes into the key as it is, counted from 0: episode 2 reads "episode2" or
    // "episodeHardcore2".
    const wchar_t* key = isHardcore(mMap.getGameMode()) ? L"episodeHardcore" : L"episode";
    setText(L"levelName", LocalStrings::Instance()->get(key + std::to_wstring(i)));
}

void HUDEpisodeSelect::setButtonVisible(const wchar_t* name, bool visible)
{
    if (PZButtonFrame* button = findButton(name))
        button->mVisible = visible;
}

void HUDEpisodeSelect::update(float dt)
{
    HUDWindow::update(dt);
    carousel->update(dt);
    setButtonVisible(L"arrow_left", carousel->index > 0);
    setButtonVisible(L"arrow_right", carousel->index < carousel->count() - 1);
    if (PZButtonFrame* play = findButton(L"play"))
    {
        // The fade goes on from the button's present alpha, so turning it round halfway causes no
        // jump. At 4 per second a full fade takes a quarter of a second.
        float alpha = play->mColor.a;
        if (playFade == PlayShown)
            alpha = 1.0f;
        else if (playFade == PlayFadingOut)
            alpha = std::max(alpha - kFadeSpeed * dt, 0.0f);
        else
            alpha = std::min(alpha + kFadeSpeed * dt, 1.0f);
        play->mColor = render::Color(1.0f, 1.0f, 1.0f, alpha);
        // The max above ends the fade at exactly 0, which makes this exact comparison reliable.
        play->mVisible = alpha != 0.0f;
    }
}

void HUDEpisodeSelect::onMouseDown(int x, int y)
{
    pressed = HUDWindow::onClick(x, y).empty();
}

void HUDEpisodeSelect::onMouseMove(int x, int y)
{
    HUDWindow::onMouseMove(x, y);
    if (!pressed)
        return;
    // The band limits only where a drag may start; once the carousel has left its rest, the
    // pointer can drag it from anywhere.
    if (!carousel->atRest())
        carousel->drag(static_cast<float>(x), static_cast<float>(y));
    else if (y >= kDragTop && y <= kDragBottom)
        carousel->startDrag(static_cast<float>(x), static_cast<float>(y));
}

void HUDEpisodeSelect::onMouseUp(int x, int y)
{
    if (pressed)
        carousel->release();
    pressed = false;
}

int HUDEpisodeSelect::hitTest(int x, int y)
{
    const std::wstring name = HUDWindow::onClick(x, y);
    const bool onPlate = x >= kPlateLeft && x <= kPlateRight && y >= kPlateTop && y <= kPlateBottom;
    // A moving plate does not count as a target. A closed episode answers -1, just like a miss.
    if (name == L"play" || (onPlate && carousel->atRest()))
        return mMap.isEpisodeUnlocked(carousel->index) ? carousel->index : -1;
    if (name == L"arrow_left")
        (void)carousel->step(-1); // away from rest or at the first plate nothing moves
    else if (name == L"arrow_right")
        (void)carousel->step(1);
    return -1;
}

void HUDEpisodeSelect::draw(render::Graphics* graphics)
{
    drawFrames(*graphics);
    graphics->SetClipRect(kCarouselClip);
    carousel->draw(*graphics, mPlateFont, mNewText);
    // The clip must be lifted before the buttons and texts, or those outside the carousel's strip
    // would be cut off.
    graphics->ResetClipRect();
    drawButtons(*graphics);
    drawTexts(graphics);
}
}
