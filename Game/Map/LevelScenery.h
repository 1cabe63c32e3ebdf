#pragma once

// The drawn level: the layers of the level picture (a layer document drawn
// from the level file), one frame per build spot with the spot's boost
// icons under it, all in drawing order by layer index.

#include <memory>
#include <string>
#include <vector>

namespace render
{
class Image;
}

namespace zv
{
class PZFrameEntry;
class PZSpot;

class LevelScenery
{
public:
    // No picture; the spot images are looked up all the same.
    LevelScenery();
    // The layers of the layer document in folder (under the data root).
    explicit LevelScenery(const std::string& folder);
    ~LevelScenery();
    LevelScenery(const LevelScenery&) = delete;
    LevelScenery& operator=(const LevelScenery&) = delete;

    // Appends a frame per layer of the document; false (logged) when the
    // folder opens as no layer document.
    bool loadPicture(const std::string& folder);
    // The frame of spot number n ("#n", centred on the spot) with the owned
    // image when owned, else its type's, then the spot's boost icons in a
    // row under it.
    void addSpot(PZSpot& spot, int n, bool owned);
    // Drawing order: layer index ascending, equal indices as added.
    void sortFrames();
    // The first visible spot frame whose centre is at most 40 px from the
    // point, in spot order; null when none.
    PZFrameEntry* findSpotAt(float x, float y) const;
    // A bought spot: the owned image, re-centred on the frame's old centre.
    void setSpotOwned(PZFrameEntry& frame);

    const std::vector<PZFrameEntry*>& spotFrames() const { return mSpotFrames; }
    const std::vector<PZFrameEntry*>& drawnFrames() const { return mDrawnFrames; }
    // Names of the picture's layers that begin with "fx": where ambient effects go.
    const std::vector<std::wstring>& effectLayers() const { return mEffectLayers; }

private:
    PZFrameEntry* addFrame(std::unique_ptr<PZFrameEntry> frame);
    void addBoostIcons(PZSpot& spot, const PZFrameEntry& spotFrame);

    std::vector<std::unique_ptr<PZFrameEntry>> mFrames; // owns every entry below
    std::vector<PZFrameEntry*> mSpotFrames;  // spot order
    std::vector<PZFrameEntry*> mDrawnFrames; // drawing order
    std::vector<std::wstring> mEffectLayers;
    render::Image* mSpotImages[3] = {nullptr, nullptr, nullptr}; // "spots/s", "spots/g", "spots/p"; not owned
    std::unique_ptr<render::Image> mIncomeIcon;
};
}
