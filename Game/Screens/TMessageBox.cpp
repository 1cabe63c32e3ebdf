/*
 * Builds a message dialog from a layout and turns a click on one of its buttons into closing it.
 * The action name decides the form: an empty one gives a single button, any other gives a
 * cancelling and a confirming button. Only the second button leads to the handler, so a box
 * without an action just closes.
 */
#include "Game/Screens/TMessageBox.h"

#include "Framework/GameApplication.h"

#include "Core/Layer/TextLayer.h"
#include "Game/Screens/VesperButton.h"
#include "Game/Sound/SoundTags.h"

namespace zv
{
namespace
{
constexpr float kButtonY = 535.0f;
constexpr float kSingleButtonX = 516.0f;
constexpr float kCancelX = 642.0f;
constexpr float kConfirmX = 390.0f;
const wchar_t kFont[] = L"main_80";
}

TMessageBox::TMessageBox(std::wstring textKey, std::wstring action, ConfirmHandler onConfirm)
    : mTextKey(std::move(textKey)), mAction(std::move(action)), mOnConfirm(std::move(onConfirm))
{
}

LWResultEnum TMessageBox::addButton(VesperButton*& button, float x, const std::wstring& labelKey,
                                    const std::wstring& labelPlace, bool labelOnButton)
{
    button = new VesperButton;
    LWResultEnum result =
        adopt(button, button->init(GetDocument(), L"button/b1_normal", L"button/b1_over", L"button/b1_ok/label"));
    button->SetButtonListener(this);
    if (Failed(result))
        return result;
    button->SetPosition({x, kButtonY, 0.0f});
    layer::TextLayer* label = nullptr;
    result = addLabel(labelPlace, labelKey, kFont, &label);
    if (Failed(result))
        return result;
    // The single button stands at 516, midway between 390 and 642, where the layout has no label
    // place of its own in use here. Its label is therefore moved onto the button, while the
    // two-button form keeps the layout's places.
    if (labelOnButton)
    {
        label->SetPosition({x, kButtonY, 0.0f});
        label->AlignToPixels();
    }
    return LWResultEnum::Ok;
}

LWResultEnum TMessageBox::Init()
{
    LWResultEnum result = gui::GameControlHelper::Init(L"pz/data/mm", framework::gGameApplication, this, this);
    if (Failed(result))
        return result;
    result = CreateImageLayer(L"back", gui::HitKeep);
    if (Failed(result))
        return result;
    result = addLabel(L"text/message", mTextKey, L"main_42_3");
    if (Failed(result))
        return result;
    if (mAction.empty())
        return addButton(mFirst, kSingleButtonX, L"b1_ok", L"button/b1_cancel/label", true);
    // The cancelling button takes mFirst, the same member as the lone button, so OnClick treats
    // both as plain closing.
    result = addButton(mFirst, kCancelX, L"b1_cancel", L"button/b1_cancel/label", false);
    return Failed(result) ? result : addButton(mSecond, kConfirmX, L"b1_ok", L"button/b1_ok/label", false);
}

LWResultEnum TMessageBox::OnClick(widget::Button* button)
{
    SoundTags::PlayClick();
    if (button != mFirst && button != mSecond)
        return LWResultEnum::Ok;
    // Settled before the dialog ends. If EndDialog fails, the method returns early and the action
    // is not handed on.
    const bool confirmed = button == mSecond;
    LWResultEnum result = EndDialog(true);
    if (Failed(result))
        return result;
    // The handler is optional, and calling an empty std::function would throw.
    if (confirmed && mOnConfirm)
        mOnConfirm(mAction);
    return LWResultEnum::Ok;
}
}
