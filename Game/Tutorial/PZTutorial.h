#pragma once

// The tutorial runner: the steps of "pz/tutorial.xml", the events the game
// reports to them, and the pictures and texts of the step on screen (from
// the layout "pz/data/tutorial"), with a skip button. Each step's state
// lives in the player's profile, so a finished step never comes back;
// skipping the tutorial turns it off for the profile. The battlefield owns
// it and hands it the pointer and the frame update.

#include "Game/Tutorial/TutorialStep.h"

#include <memory>
#include <string>
#include <vector>

namespace file
{
class ImageContainer;
}

namespace layer
{
class ImageLayer;
class Layer;
class TextLayer;
}

namespace zv
{
class TutorialButton;
class TutorialHost;

class PZTutorial
{
public:
    static constexpr const wchar_t* kScriptPath = L"pz/tutorial.xml";
    static constexpr const wchar_t* kLayoutPath = L"pz/data/tutorial";
    static constexpr const wchar_t* kSkipLayoutPath = L"pz/data/tutorial/skip";

    // Opens the layout, reads the script (a missing or damaged one is logged
    // and leaves the tutorial without steps and off), takes the states from
    // the profile, resets the unfinished steps and builds the skip button.
    // The script is the game's own unless a path is given (the fuzz target's).
    explicit PZTutorial(TutorialHost& host, const std::wstring& scriptPath = kScriptPath);
    ~PZTutorial();
    PZTutorial(const PZTutorial&) = delete;
    PZTutorial& operator=(const PZTutorial&) = delete;

    // While on, every step in file order handles the event; several may react.
    void onEvent(const std::wstring& name);
    // The skip button's click, hover and hover zoom, while a step is shown
    // and the tutorial is on.
    void onClick(float x, float y);
    void onMouseMove(float x, float y);
    void update(float dt);

    // The in-game menu: the pictures hide and the button does not react,
    // until resume brings back what was shown.
    void suspend();
    void resume();
    // Skipped: off for this profile, the pictures gone and every block lifted.
    void cancel();
    // The skip question was declined: the button reacts again.
    void keepShowing() { mShown = true; }

    // At every level load: the steps a level left half-done start again
    // (pairs restart together: 0 with 1, 3 with 4, 5 with 51), the blocks
    // are lifted, and the pictures of an earlier level go.
    void resetUnfinishedSteps();
    // After a profile switch: on or off, and every step's state, from the profile.
    void reloadStepStates();
    void setEnabled(bool enabled) { mEnabled = enabled; }

    // Replaces what is shown with the step's pictures and texts.
    void showStep(const TutorialStep& step);
    void hideStep();

    bool isEnabled() const { return mEnabled; }
    bool isShown() const { return mShown; }
    const std::vector<TutorialStep>& getSteps() const { return mSteps; }
    const std::vector<std::unique_ptr<layer::ImageLayer>>& getPictureLayers() const { return mPictureLayers; }
    const std::vector<std::unique_ptr<layer::TextLayer>>& getTextLayers() const { return mTextLayers; }
    layer::Layer& getPictureGroup() const { return *mPictureGroup; }
    layer::Layer& getTextGroup() const { return *mTextGroup; }
    TutorialButton& getSkipButton() const { return *mSkipButton; }

private:
    void readScript(const std::wstring& path);
    void buildSkipButton();
    // The step's state becomes 0 (unless it is done).
    void restart(int id);
    void restartUnlessDone(int id);
    bool isDone(int id);
    // The groups and the button, shown or hidden together.
    void setOverlayVisible(bool visible);
    void addPlace(const std::wstring& name, const std::wstring& placeName, const TutorialStep& step);

    TutorialHost& mHost;
    // Opened first and closed last: the pictures were loaded from it.
    std::unique_ptr<file::ImageContainer> mLayout;
    std::vector<TutorialStep> mSteps;
    bool mSavedShown = false;
    bool mEnabled = false;
    bool mShown = false;
    std::unique_ptr<TutorialButton> mSkipButton;
    std::unique_ptr<layer::Layer> mPictureGroup;
    std::unique_ptr<layer::Layer> mTextGroup;
    // The shown step's layers, children of the two groups.
    std::vector<std::unique_ptr<layer::ImageLayer>> mPictureLayers;
    std::vector<std::unique_ptr<layer::TextLayer>> mTextLayers;
};
}
