#include "Game/Tutorial/PZTutorial.h"

#include "Core/Base/ImageInfo.h"
#include "Core/Base/Log.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/TextLayer.h"
#include "Core/Render/DrawParam.h"
#include "Core/Render/Image.h"
#include "Game/Content/LayoutFolder.h"
#include "Game/Content/LocalStrings.h"
#include "Game/Content/PZFrameEntry.h"
#include "Game/Screens/ScreenFonts.h"
#include "Game/Tutorial/TutorialButton.h"
#include "Game/Tutorial/TutorialHost.h"
#include "Game/Tutorial/TutorialScript.h"

#include <algorithm>

namespace zv
{
namespace
{
// Drawn only: the skip button is tested by the tutorial itself, so the
// layer tree's hit test never stops at (or deletes under) these layers.
std::unique_ptr<layer::Layer> overlayGroup()
{
    auto group = std::make_unique<layer::Layer>();
    group->SetHitEnabled(false);
    return group;
}

// A place lower than its text laid out in one line is a strip of one line:
// the text is drawn smaller to fit it across and down. A taller place takes
// the text at full size and wraps it at its width.
float textScaleForPlace(const resource::ResourcePtr& font, const std::wstring& text, const math::RectF& place)
{
    render::Font* measured = font.As<render::Font>();
    if (!measured || text.empty() || place.width <= 0.0f || place.height <= 0.0f)
        return 1.0f;
    math::Point2 line{0.0f, 0.0f};
    measured->MeasureText(text).Size(&line.x, &line.y);
    if (line.y <= place.height)
        return 1.0f;
    return std::min(place.height / line.y, line.x > place.width ? place.width / line.x : 1.0f);
}
}

PZTutorial::PZTutorial(TutorialHost& host, const std::wstring& scriptPath)
    : mHost(host), mLayout(file::FileManager::Instance()->OpenImageContainer(kLayoutPath))
{
    mEnabled = mHost.isTutorialAvailable();
    readScript(scriptPath);
    mPictureGroup = overlayGroup();
    mTextGroup = overlayGroup();
    resetUnfinishedSteps();
    buildSkipButton();
}

PZTutorial::~PZTutorial()
{
    hideStep();
}

void PZTutorial::readScript(const std::wstring& path)
{
    const std::string text = file::readFileToString(path);
    const bool read = !text.empty() && readTutorialScript(text, path, [](const std::wstring& key) {
        return LocalStrings::Instance()->get(key);
    }, mSteps);
    if (text.empty())
        LW_LOG(L"%s(0): missing or unreadable; the tutorial has no steps\n") << path;
    if (!read)
    {
        // Off for this run only: the profile keeps its own setting.
        mEnabled = false;
        return;
    }
    for (TutorialStep& step : mSteps)
        step.state = mHost.getStepState(step.id);
}

void PZTutorial::buildSkipButton()
{
    std::unique_ptr<file::ImageContainer> folder = file::FileManager::Instance()->OpenImageContainer(kSkipLayoutPath);
    std::unique_ptr<PZFrameEntry> over =
        folder ? createFrameEntry(*folder, L"button/b4_over") : std::make_unique<PZFrameEntry>();
    std::unique_ptr<PZFrameEntry> normal =
        folder ? createFrameEntry(*folder, L"button/b4_normal") : std::make_unique<PZFrameEntry>();
    mSkipButton = std::make_unique<TutorialButton>(*normal, *over, LocalStrings::Instance()->get(L"tutorial_skip_label"),
                                                   [this] {
                                                       mShown = false;
                                                       mHost.showCancelDialog();
                                                   });
    mSkipButton->SetHitEnabled(false);
    const math::RectF& rect = over->mRect;
    mSkipButton->SetPosition({rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f, 0.0f});
}

void PZTutorial::onEvent(const std::wstring& name)
{
    if (!mEnabled)
        return;
    // A step changes only itself and the game: the list stays as it is.
    for (TutorialStep& step : mSteps)
    {
        switch (step.handleEvent(name, mHost))
        {
        case TutorialStep::Reaction::Activated:
            showStep(step);
            break;
        case TutorialStep::Reaction::Completed:
            hideStep();
            break;
        case TutorialStep::Reaction::None:
            break;
        }
    }
}

void PZTutorial::onClick(float x, float y)
{
    if (mShown && mEnabled)
        mSkipButton->onClick(x, y);
}

void PZTutorial::onMouseMove(float x, float y)
{
    if (mShown && mEnabled)
        mSkipButton->updateHover(x, y);
}

void PZTutorial::update(float dt)
{
    if (mShown && mEnabled)
        mSkipButton->update(dt);
}

void PZTutorial::setOverlayVisible(bool visible)
{
    mPictureGroup->SetVisible(visible);
    mTextGroup->SetVisible(visible);
    mSkipButton->SetVisible(visible);
}

void PZTutorial::suspend()
{
    mSavedShown = mShown;
    mShown = false;
    setOverlayVisible(false);
}

void PZTutorial::resume()
{
    mShown = mSavedShown;
    setOverlayVisible(true);
}

void PZTutorial::cancel()
{
    mEnabled = false;
    hideStep();
    mHost.setDropChanceOverride(0);
    mHost.setTutorialParam(L"dropChanceOverride", 0);
    mHost.setBlockShop(0);
    mHost.setBlockUI(0);
    mHost.setHighlightedSpot(-1);
    mHost.setTutorialAvailable(false);
}

bool PZTutorial::isDone(int id)
{
    return mHost.getStepState(id) == TutorialStepDone;
}

// Each record is saved when it changes; one already 0 is left as it is.
void PZTutorial::restart(int id)
{
    if (mHost.getStepState(id) != TutorialStepNotStarted)
        mHost.setStepState(id, TutorialStepNotStarted);
}

void PZTutorial::restartUnlessDone(int id)
{
    if (!isDone(id))
        restart(id);
}

void PZTutorial::resetUnfinishedSteps()
{
    if (!isDone(1))
    {
        restart(0);
        restart(1);
    }
    restartUnlessDone(2);
    if (!isDone(4))
    {
        restart(4);
        restart(3);
    }
    if (!isDone(51))
    {
        restartUnlessDone(5);
        restartUnlessDone(51);
    }
    for (int id : {6, 7, 8})
        restartUnlessDone(id);
    mHost.setDropChanceOverride(0);
    mHost.setBlockShop(0);
    mHost.setBlockUI(0);
    mHost.setHighlightedSpot(-1);
    // A step of the level before has no place over the one being loaded.
    hideStep();
}

void PZTutorial::reloadStepStates()
{
    mEnabled = mHost.isTutorialAvailable();
    for (TutorialStep& step : mSteps)
        step.state = mHost.getStepState(step.id);
}

void PZTutorial::showStep(const TutorialStep& step)
{
    hideStep();
    if (layer::Layer* parent = mHost.overlayParent())
    {
        parent->AddChild(mPictureGroup.get());
        parent->AddChild(mTextGroup.get());
        parent->AddChild(mSkipButton.get());
    }
    std::vector<std::wstring> names;
    if (mLayout && !step.showFolder.empty())
        mLayout->ListImages(step.showFolder, true, names, false);
    setOverlayVisible(true);
    mShown = true;
    const size_t folderLength = step.showFolder.size() + 1; // and its '/'
    for (const std::wstring& name : names)
        addPlace(name, name.size() > folderLength ? name.substr(folderLength) : name, step);
}

// A picture where one can be loaded, otherwise a place for the step's text.
void PZTutorial::addPlace(const std::wstring& name, const std::wstring& placeName, const TutorialStep& step)
{
    const base::ImageInfo* info = mLayout->FindImageInfo(name);
    if (!info)
        return;
    // A place carries no picture file, so loading one is not even tried.
    const bool hasPicture = info->mInAtlas || mLayout->FileExists(name);
    if (std::unique_ptr<render::Image> picture = hasPicture ? loadFolderImage(*mLayout, name) : nullptr)
    {
        auto pictureLayer = std::make_unique<layer::ImageLayer>(std::move(picture));
        pictureLayer->SetPosition({info->mRect.x, info->mRect.y, 0.0f});
        mPictureGroup->AddChild(pictureLayer.get());
        mPictureLayers.push_back(std::move(pictureLayer));
        return;
    }
    const auto found = step.texts.find(placeName);
    const std::wstring text = found != step.texts.end() ? found->second : std::wstring();
    const resource::ResourcePtr font = screenFont(ScreenFontLabel);
    const float scale = textScaleForPlace(font, text, info->mRect);
    // A strip keeps its text on one line.
    const float wrapWidth = scale < 1.0f ? 0.0f : info->mRect.width;
    auto textLayer =
        std::make_unique<layer::TextLayer>(font, text, wrapWidth, 0.0f, render::TextAlignCenter, false);
    textLayer->SetAnchors(render::AnchorCenter, render::AnchorMiddle);
    textLayer->SetScale({scale, scale, 1.0f});
    textLayer->SetPosition(
        {info->mRect.x + info->mRect.width * 0.5f, info->mRect.y + info->mRect.height * 0.5f, 0.0f});
    mTextGroup->AddChild(textLayer.get());
    mTextLayers.push_back(std::move(textLayer));
}

void PZTutorial::hideStep()
{
    for (auto& textLayer : mTextLayers)
        detachLayer(textLayer.get());
    for (auto& pictureLayer : mPictureLayers)
        detachLayer(pictureLayer.get());
    mTextLayers.clear();
    mPictureLayers.clear();
    detachLayer(mPictureGroup.get());
    detachLayer(mTextGroup.get());
    detachLayer(mSkipButton.get());
    mShown = false;
    // Nothing is left for a resume to bring back.
    mSavedShown = false;
}
}
