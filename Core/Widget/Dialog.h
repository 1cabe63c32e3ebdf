#pragma once

#include "Core/Widget/Frame.h"

#include <memory>
#include <string>

namespace widget
{
class DialogEffects;

// A modal frame with a name, optional show and hide effects and an end
// protocol: EndDialog plays the hide effect (if any) and then closes the
// dialog, which leaves its frame manager at the manager's next update. Like
// a board it is its own listener and the listener of its root layer.
class Dialog : public Frame, public WidgetListener, public WidgetHitTestListener
{
public:
    // The name is the dialog's key in the dialog-effects table; empty for none.
    explicit Dialog(std::string name = std::string());
    // Running effects are detached, so they never reach a deleted dialog.
    ~Dialog() override;

    // Builds the content.
    virtual LWResultEnum Init() { return LWResultEnum::Ok; }
    // The show effect has finished (at once without effects).
    virtual LWResultEnum OnShown() { return LWResultEnum::Ok; }
    // Queues the removal from the frame manager, deleting the dialog when
    // EndDialog asked for it.
    virtual LWResultEnum Close();
    virtual LWResultEnum EndDialog(bool deleteOnClose);
    // Drops the current effects; new ones join the frame manager's tasks and
    // start the show effect, none call OnShown at once.
    virtual LWResultEnum SetEffects(std::unique_ptr<DialogEffects> effects);

    // Shown through ShowDialog: the effects of the name are created and set.
    LWResultEnum OnAttachedToManager() override;
    LWResultEnum OnDetachedFromBoard() override;
    LWResultEnum OnDetachedFromManager() override;

    const std::string& GetName() const { return mName; }
    void SetName(const std::string& name) { mName = name; }
    DialogEffects* GetEffects() const { return mEffects; }
    bool GetDeleteOnClose() const { return mDeleteOnClose; }

private:
    friend class DialogEffects;

    void DropEffects();

    std::string mName;
    DialogEffects* mEffects = nullptr;
    bool mDeleteOnClose = false;
};
}
