#include "Core/Widget/Dialog.h"

#include "Core/Layer/RectHitLayer.h"
#include "Core/Widget/DialogEffects.h"
#include "Core/Widget/FrameManager.h"

namespace widget
{
Dialog::Dialog(std::string name) : WidgetHitTestListener(this), mName(std::move(name))
{
    SetListener(this, true);
    GetRootLayer()->SetListener(static_cast<WidgetHitTestListener*>(this));
}

Dialog::~Dialog() { DropEffects(); }

void Dialog::DropEffects()
{
    DialogEffects* effects = mEffects;
    mEffects = nullptr;
    if (effects)
        effects->Detach();
}

LWResultEnum Dialog::Close()
{
    FrameManager* manager = GetManager();
    return manager ? manager->RemoveFrame(this, mDeleteOnClose, true) : LWResultEnum::Ok;
}

LWResultEnum Dialog::EndDialog(bool deleteOnClose)
{
    mDeleteOnClose = deleteOnClose;
    return mEffects ? mEffects->Hide() : Close();
}

LWResultEnum Dialog::SetEffects(std::unique_ptr<DialogEffects> effects)
{
    DropEffects();
    if (!effects)
        return OnShown();
    FrameManager* manager = GetManager();
    if (!manager)
        return LWResultEnum::Error; // nothing would ever run the effects: they go here
    // The manager owns the effects and deletes them once they finish.
    mEffects = effects.get();
    manager->AddChild(std::move(effects));
    LWResultEnum result = mEffects->Show();
    if (Failed(result))
        DropEffects(); // finished: the manager deletes it at its next update
    return result;
}

LWResultEnum Dialog::OnAttachedToManager()
{
    if (mName.empty())
        return SetEffects(nullptr);
    std::unique_ptr<DialogEffects> effects;
    LWResultEnum result = DialogEffectsManager::Instance()->CreateEffects(this, effects);
    return Failed(result) ? result : SetEffects(std::move(effects));
}

LWResultEnum Dialog::OnDetachedFromBoard()
{
    DropEffects();
    return LWResultEnum::Ok;
}

// A dialog that leaves its manager leaves its effects behind with it.
LWResultEnum Dialog::OnDetachedFromManager()
{
    DropEffects();
    return LWResultEnum::Ok;
}
}
