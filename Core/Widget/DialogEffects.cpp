/*
 * Reads dialog effect definitions and their assignment to dialog names from XML, and plays the
 * matching show and hide animations on a dialog's layer. Loading fills two maps; when a dialog is
 * shown, CreateEffects goes from its name to an effect name to a definition, which builds the
 * task. The task then moves from showing to hidden in OnUpdate and calls back into the dialog when
 * each animation ends. Task and dialog hold plain pointers to each other, so whichever goes first
 * clears the link.
 */
#include "Core/Widget/DialogEffects.h"

#include "Core/Animation/AnimData.h"
#include "Core/Animation/LayerAnim.h"
#include "Core/App/Application.h"
#include "Core/Base/Log.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Widget/Dialog.h"
#include "Platform/Win32/Utf8.h"

#include <tinyxml2.h>

#include <algorithm>

namespace widget
{
namespace
{
const char kAnimType[] = "Anim";

animation::AnimData* AnimOf(const resource::ResourcePtr& handle) { return handle.As<animation::AnimData>(); }

// Start plays only the first layer record, so data with none or several is refused. A null handle
// gives false before it is dereferenced.
bool HasOneRecord(const resource::ResourcePtr& handle)
{
    return handle && AnimOf(handle)->GetLayers().size() == 1;
}

std::wstring Wide(const char* text) { return win32::Utf8ToWide(text ? text : ""); }
}

// DialogEffects --------------------------------------------------------------

DialogEffects::DialogEffects() : base::Task(true, false, true, false) {}

DialogEffects::~DialogEffects()
{
    // The dialog may already point to newer effects; only a link to this task is cleared.
    if (mDialog && mDialog->mEffects == this)
        mDialog->mEffects = nullptr;
}

LWResultEnum DialogEffects::Attach(Dialog* dialog)
{
    mDialog = dialog;
    return LWResultEnum::Ok;
}

void DialogEffects::Detach()
{
    if (mDialog && mDialog->mEffects == this)
        mDialog->mEffects = nullptr;
    // With the dialog forgotten, later updates and the destructor no longer touch it, so it may be
    // deleted while this finished task still waits for its own deletion.
    mDialog = nullptr;
    Finish();
}

// DialogAnimEffectsData ------------------------------------------------------

LWResultEnum DialogAnimEffectsData::LoadAnim(const std::wstring& name, render::Render* render,
                                             resource::ResourcePtr& handle)
{
    handle = resource::ResourceManager::Instance()->Get<animation::AnimData>(name);
    if (!handle)
        return LWResultEnum::Error;
    animation::AnimData* data = AnimOf(handle);
    if (data->IsLoaded())
        return LWResultEnum::Ok;
    // Load needs the renderer set first. Data that is loaded already returns above and keeps the
    // renderer it has.
    data->SetRender(render);
    return data->Load();
}

LWResultEnum DialogAnimEffectsData::Read(const tinyxml2::XMLElement& element, render::Render* render)
{
    mRender = render;
    const char* show = element.Attribute("show_anim_data");
    const char* hide = element.Attribute("hide_anim_data");
    if (!show || !hide)
        return LWResultEnum::Error;
    mShowName = Wide(show);
    mHideName = Wide(hide);
    // Only the presence of the attribute counts, not its value: preload="0" preloads too.
    mPreload = element.Attribute("preload") != nullptr;
    if (!mPreload)
        return LWResultEnum::Ok;
    LWResultEnum result = LoadShowAnim();
    return Failed(result) ? result : LoadHideAnim();
}

LWResultEnum DialogAnimEffectsData::CreateEffects(Dialog* dialog, std::unique_ptr<DialogEffects>& out)
{
    auto effects = std::make_unique<DialogAnimEffects>();
    LWResultEnum result = effects->AttachData(dialog, this);
    if (Failed(result))
        return result;
    // Handed over only once the data is bound; on failure the half-built task is deleted here and
    // the caller's pointer stays as it was.
    out = std::move(effects);
    return LWResultEnum::Ok;
}

// DialogAnimEffects ------------------------------------------------------------

DialogAnimEffects::~DialogAnimEffects() = default;

LWResultEnum DialogAnimEffects::AttachData(Dialog* dialog, DialogAnimEffectsData* definition)
{
    // This is one half of the link: the dialog's own pointer is set by Dialog::SetEffects, so a
    // task that fails here leaves the dialog unchanged.
    mDialog = dialog;
    if (definition->IsPreloaded())
    {
        mShowData = definition->GetShowData();
        mHideData = definition->GetHideData();
    }
    else
    {
        LWResultEnum result = DialogAnimEffectsData::LoadAnim(definition->GetShowName(), definition->GetRender(), mShowData);
        if (Failed(result))
            return result;
        result = DialogAnimEffectsData::LoadAnim(definition->GetHideName(), definition->GetRender(), mHideData);
        if (Failed(result))
            return result;
    }
    // Checked for both animations up front, so a bad hide animation is reported when the dialog is
    // shown and not when it is about to close.
    return HasOneRecord(mShowData) && HasOneRecord(mHideData) ? LWResultEnum::Ok : LWResultEnum::Error;
}

void DialogAnimEffects::StopAnim()
{
    mAnim.reset();
}

LWResultEnum DialogAnimEffects::Start(const resource::ResourcePtr& handle, State state)
{
    // Tested before anything changes: a start that fails leaves the running animation and the
    // state alone.
    if (!mDialog || !HasOneRecord(handle))
        return LWResultEnum::Error;
    animation::AnimData* data = AnimOf(handle);
    // The old player goes before the new one is built, so two players never exist for the same
    // layer.
    StopAnim();
    mAnim = std::make_unique<animation::LayerAnim>(mDialog->GetLayer(), data->GetLayers().front().get());
    mTime = data->GetStartTime();
    mEndTime = data->GetEndTime();
    // Puts the layer at the start time right away instead of leaving it as it was until the next
    // update.
    mAnim->SetTime(mTime);
    mState = state;
    return LWResultEnum::Ok;
}

LWResultEnum DialogAnimEffects::Show() { return Start(mShowData, Showing); }

LWResultEnum DialogAnimEffects::Hide()
{
    if (mState == Showing)
    {
        mHidePending = true;
        return LWResultEnum::Ok;
    }
    return Start(mHideData, Hiding);
}

void DialogAnimEffects::Detach()
{
    StopAnim();
    mState = Hidden;
    DialogEffects::Detach();
}

LWResultEnum DialogAnimEffects::OnUpdate(float dt)
{
    if ((mState != Showing && mState != Hiding) || !mAnim)
        return LWResultEnum::Ok;
    // The clamp makes the last step land exactly on the end. With an end of 1.0 and dt 0.3, a time
    // of 0.5 becomes 0.8 and goes on; 0.9 becomes 1.0, is applied, and the animation ends.
    mTime = std::min(mTime + dt, mEndTime);
    mAnim->SetTime(mTime);
    if (mTime < mEndTime)
        return LWResultEnum::Ok;

    StopAnim();
    if (mState == Showing)
    {
        // The state moves first, so an EndDialog from OnShown starts the hide.
        mState = Shown;
        LWResultEnum result = mDialog ? mDialog->OnShown() : LWResultEnum::Ok;
        if (Failed(result))
            return result;
        // OnShown may have changed the state: EndDialog makes it Hiding, a dropped dialog makes it
        // Hidden. A hide that was asked for during the show starts only if the state is still
        // Shown, so it neither restarts a running hide nor plays on a dialog that is gone.
        if (!mHidePending || mState != Shown)
            return LWResultEnum::Ok;
        mHidePending = false;
        return Hide();
    }
    mState = Hidden;
    // The pointer is kept in a local and Close comes last, because closing can lead to Detach,
    // which clears mDialog. By then the task is already hidden and finished.
    Dialog* dialog = mDialog;
    Finish();
    return dialog ? dialog->Close() : LWResultEnum::Ok;
}

// DialogEffectsManager -----------------------------------------------------------

DialogEffectsManager::DialogEffectsManager()
{
    // Declared with the base type because RegisterCreator takes a reference to exactly this
    // pointer type; a pointer to the derived creator would not bind to it.
    std::unique_ptr<DialogEffectsDataCreatorBase> anim =
        std::make_unique<DialogEffectsDataCreator<DialogAnimEffectsData>>();
    RegisterCreator(kAnimType, anim); // the first type: always taken
}

DialogEffectsManager::~DialogEffectsManager() = default;

std::vector<base::SingletoneBase*> DialogEffectsManager::GetDependencies()
{
    return base::ExistingDependencies({app::Application::Existing(), resource::ResourceManager::Existing()});
}

bool DialogEffectsManager::RegisterCreator(const std::string& type,
                                           std::unique_ptr<DialogEffectsDataCreatorBase>& creator)
{
    // Looked up first because emplace may move from its argument even when the key exists, and the
    // caller would then lose the creator.
    if (mCreators.count(type))
        return false;
    mCreators.emplace(type, std::move(creator));
    return true;
}

const DialogEffectsData* DialogEffectsManager::FindDefinition(const std::string& name) const
{
    auto found = mDefinitions.find(name);
    return found == mDefinitions.end() ? nullptr : found->second.get();
}

LWResultEnum DialogEffectsManager::LoadDefinitions(const tinyxml2::XMLElement& data, render::Render* render)
{
    for (const tinyxml2::XMLElement* element = data.FirstChildElement(); element;
         element = element->NextSiblingElement())
    {
        const std::wstring type = Wide(element->Name());
        // The tag is the type and the "name" attribute the key: <Anim name="fade"> finds the
        // creator "Anim" and ends up in mDefinitions under "fade".
        auto creator = mCreators.find(element->Name());
        if (creator == mCreators.end())
        {
            LW_LOG(L"data/game.xml(%d): unknown dialog effect type \"%s\"\n") << element->GetLineNum() << type;
            return LWResultEnum::Error;
        }
        const char* name = element->Attribute("name");
        if (!name)
        {
            LW_LOG(L"data/game.xml(%d): the dialog effect \"%s\" has no name\n") << element->GetLineNum() << type;
            return LWResultEnum::Error;
        }
        // Tested before Read, so a duplicate does not load animations for nothing.
        if (mDefinitions.count(name))
        {
            LW_LOG(L"data/game.xml(%d): the dialog effect \"%s\" is defined twice\n")
                << element->GetLineNum() << Wide(name);
            return LWResultEnum::Error;
        }
        std::unique_ptr<DialogEffectsData> definition = creator->second->Create();
        LWResultEnum result = definition->Read(*element, render);
        if (Failed(result))
        {
            LW_LOG(L"data/game.xml(%d): the dialog effect \"%s\" cannot be read\n")
                << element->GetLineNum() << Wide(name);
            return result;
        }
        mDefinitions.emplace(name, std::move(definition));
    }
    return LWResultEnum::Ok;
}

LWResultEnum DialogEffectsManager::LoadAssignments(const tinyxml2::XMLElement& dialogs)
{
    for (const tinyxml2::XMLElement* element = dialogs.FirstChildElement(); element;
         element = element->NextSiblingElement())
    {
        const char* effects = element->Attribute("effects");
        if (!effects)
        {
            LW_LOG(L"data/game.xml(%d): the dialog \"%s\" names no effects\n")
                << element->GetLineNum() << Wide(element->Name());
            return LWResultEnum::Error;
        }
        // The tag is the dialog's name. emplace keeps the first assignment when the name comes
        // again. The effect name is not looked up here; an undefined one shows only in
        // CreateEffects.
        if (!mAssignments.emplace(element->Name(), effects).second)
        {
            LW_LOG(L"data/game.xml(%d): the dialog \"%s\" is given effects twice\n")
                << element->GetLineNum() << Wide(element->Name());
            return LWResultEnum::Error;
        }
    }
    return LWResultEnum::Ok;
}

LWResultEnum DialogEffectsManager::Load(const tinyxml2::XMLElement& element, render::Render* render)
{
    // Both sections are optional, and only the first of each is read. A failure in the definitions
    // leaves the assignments unread.
    if (const tinyxml2::XMLElement* data = element.FirstChildElement("Data"))
    {
        LWResultEnum result = LoadDefinitions(*data, render);
        if (Failed(result))
            return result;
    }
    if (const tinyxml2::XMLElement* dialogs = element.FirstChildElement("Dialogs"))
        return LoadAssignments(*dialogs);
    return LWResultEnum::Ok;
}

LWResultEnum DialogEffectsManager::CreateEffects(Dialog* dialog, std::unique_ptr<DialogEffects>& out)
{
    // Cleared first, so a dialog without an assignment gets Ok with a null pointer, which
    // Dialog::SetEffects answers by calling OnShown at once.
    out.reset();
    auto assigned = mAssignments.find(dialog->GetName());
    if (assigned == mAssignments.end())
        return LWResultEnum::Ok;
    auto definition = mDefinitions.find(assigned->second);
    if (definition == mDefinitions.end())
    {
        LW_LOG(L"The dialog \"%s\" uses the undefined effect \"%s\"\n")
            << Wide(dialog->GetName().c_str()) << Wide(assigned->second.c_str());
        return LWResultEnum::Error;
    }
    LWResultEnum result = definition->second->CreateEffects(dialog, out);
    if (Failed(result))
        LW_LOG(L"The effect \"%s\" of the dialog \"%s\" cannot be played: its animations do not load or do not "
               L"have one layer each\n")
            << Wide(assigned->second.c_str()) << Wide(dialog->GetName().c_str());
    return result;
}
}
