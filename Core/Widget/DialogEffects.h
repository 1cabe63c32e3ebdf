#pragma once

// Dialog show and hide effects. "data/game.xml" names effect definitions
// (by type; the only type is "Anim") and assigns them to dialog names; the
// process-wide manager keeps both and creates the effects task of a dialog
// when it is shown. The task runs under the frame manager, calls the
// dialog's OnShown when the show effect ends and closes the dialog when the
// hide effect ends.

#include "Core/Base/Singletone.h"
#include "Core/Base/Task.h"
#include "Core/Resource/ResourcePtr.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tinyxml2
{
class XMLElement;
}

namespace animation
{
class LayerAnim;
}

namespace render
{
class Render;
}

namespace widget
{
class Dialog;
class DialogEffects;

// One named effect definition of the file.
class DialogEffectsData
{
public:
    virtual ~DialogEffectsData() = default;
    // The renderer loads the definition's animations; it outlives the definition.
    virtual LWResultEnum Read(const tinyxml2::XMLElement& element, render::Render* render) = 0;
    // A new effects task bound to the dialog; nothing is handed out on failure.
    virtual LWResultEnum CreateEffects(Dialog* dialog, std::unique_ptr<DialogEffects>& out) = 0;
};

class DialogEffectsDataCreatorBase
{
public:
    virtual ~DialogEffectsDataCreatorBase() = default;
    virtual std::unique_ptr<DialogEffectsData> Create() = 0;
};

template <class T>
class DialogEffectsDataCreator : public DialogEffectsDataCreatorBase
{
public:
    std::unique_ptr<DialogEffectsData> Create() override { return std::make_unique<T>(); }
};

// The effects of one shown dialog: a task under the frame manager. The
// dialog is not owned; either side forgets the other when it goes.
class DialogEffects : public base::Task
{
public:
    DialogEffects();
    ~DialogEffects() override;

    virtual LWResultEnum Attach(Dialog* dialog);
    virtual LWResultEnum Show() = 0;
    virtual LWResultEnum Hide() = 0;
    // Forgets the dialog and finishes; the frame manager deletes the task.
    virtual void Detach();

    Dialog* GetDialog() const { return mDialog; }

protected:
    Dialog* mDialog = nullptr;
};

// The "Anim" type: two animation files, each with one layer record, played
// on the dialog's root layer.
class DialogAnimEffectsData : public DialogEffectsData
{
public:
    // "show_anim_data" and "hide_anim_data" are required; with "preload"
    // both are loaded here.
    LWResultEnum Read(const tinyxml2::XMLElement& element, render::Render* render) override;
    LWResultEnum CreateEffects(Dialog* dialog, std::unique_ptr<DialogEffects>& out) override;

    LWResultEnum LoadShowAnim() { return LoadAnim(mShowName, mRender, mShowData); }
    LWResultEnum LoadHideAnim() { return LoadAnim(mHideName, mRender, mHideData); }
    // The animation data of the name into `handle`, loaded with the
    // renderer unless it is loaded already.
    static LWResultEnum LoadAnim(const std::wstring& name, render::Render* render, resource::ResourcePtr& handle);

    const std::wstring& GetShowName() const { return mShowName; }
    const std::wstring& GetHideName() const { return mHideName; }
    const resource::ResourcePtr& GetShowData() const { return mShowData; }
    const resource::ResourcePtr& GetHideData() const { return mHideData; }
    bool IsPreloaded() const { return mPreload; }
    render::Render* GetRender() const { return mRender; }

private:
    render::Render* mRender = nullptr;
    std::wstring mShowName;
    std::wstring mHideName;
    resource::ResourcePtr mShowData;
    resource::ResourcePtr mHideData;
    bool mPreload = false;
};

class DialogAnimEffects : public DialogEffects
{
public:
    enum State : int
    {
        Idle = 0,
        Showing = 1,
        Shown = 2,
        Hiding = 3,
        Hidden = 4,
    };

    ~DialogAnimEffects() override;

    // Only AttachData binds an animation effect.
    LWResultEnum Attach(Dialog* dialog) override { return LWResultEnum::Error; }
    // Error unless the show and the hide animation each have exactly one
    // layer record.
    LWResultEnum AttachData(Dialog* dialog, DialogAnimEffectsData* definition);
    LWResultEnum Show() override;
    // While showing, the hide waits for the show's end.
    LWResultEnum Hide() override;
    void Detach() override;
    // The animation clock: at the end of the show OnShown, at the end of the
    // hide Close, and the task finishes.
    LWResultEnum OnUpdate(float dt) override;

    int GetState() const { return mState; }

private:
    LWResultEnum Start(const resource::ResourcePtr& data, State state);
    void StopAnim();

    resource::ResourcePtr mShowData;
    resource::ResourcePtr mHideData;
    int mState = Idle;
    std::unique_ptr<animation::LayerAnim> mAnim;
    float mTime = 0.0f;
    float mEndTime = 0.0f;
    bool mHidePending = false;
};

// Effect definitions by name and dialog assignments from the
// <DialogEffects> element of "data/game.xml". Keys are exact and case-sensitive.
class DialogEffectsManager : public base::Singletone<DialogEffectsManager>
{
public:
    DialogEffectsManager();
    ~DialogEffectsManager() override;
    // Preloaded animations go back before the application (and its
    // renderer) and the resource manager go.
    std::vector<base::SingletoneBase*> GetDependencies() override;

    // Error on an unknown type, a missing attribute, a definition that does
    // not read, or a name given twice; what was read before stays.
    LWResultEnum Load(const tinyxml2::XMLElement& element, render::Render* render);
    // A dialog without an assignment gets none and Ok; an assignment to an
    // undefined effect is an Error.
    LWResultEnum CreateEffects(Dialog* dialog, std::unique_ptr<DialogEffects>& out);
    // Takes the creator (leaving creator empty); false when the type is
    // taken, and the creator then stays in the caller's hands.
    bool RegisterCreator(const std::string& type, std::unique_ptr<DialogEffectsDataCreatorBase>& creator);

    const DialogEffectsData* FindDefinition(const std::string& name) const;
    const std::map<std::string, std::string>& GetAssignments() const { return mAssignments; }

private:
    LWResultEnum LoadDefinitions(const tinyxml2::XMLElement& data, render::Render* render);
    LWResultEnum LoadAssignments(const tinyxml2::XMLElement& dialogs);

    // The definitions go before the creators that made them.
    std::map<std::string, std::unique_ptr<DialogEffectsDataCreatorBase>> mCreators;
    std::map<std::string, std::unique_ptr<DialogEffectsData>> mDefinitions;
    std::map<std::string, std::string> mAssignments;
};
}
