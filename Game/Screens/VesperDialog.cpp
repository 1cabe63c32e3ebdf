/*
 * Handles what themed dialogs share: when they accept input, and how their fonts, labels and child
 * widgets are set up. Input is off from construction, turned on by OnShown() and turned off again
 * by EndDialog(). addLabel() finds a named place in the layout document, then has addText() make
 * the text layer, which takes its font from gameFont().
 */
#include "Game/Screens/VesperDialog.h"

#include "Core/Base/ImageInfo.h"
#include "Core/Base/Log.h"
#include "Core/File/ImageContainer.h"
#include "Core/Layer/TextLayer.h"
#include "Core/Render/BMFont.h"
#include "Core/Render/DrawParam.h"
#include "Core/Render/Font.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Widget/FrameManager.h"
#include "Framework/GameApplication.h"
#include "Game/Content/LocalStrings.h"

namespace zv
{
VesperDialog::VesperDialog(std::string name) : widget::Dialog(std::move(name))
{
    // A dialog not attached anywhere has no children to tell.
    (void)SetDisabled(true);
    if (framework::gGameApplication)
    {
        const math::RectF& canvas = framework::gGameApplication->GetWideCanvasRect();
        SetHitRect(canvas.x, canvas.y, canvas.width, canvas.height);
    }
}

// This body runs before the base destructors, so the document still exists while the children are
// deleted.
VesperDialog::~VesperDialog() { Clear(true, false); }

LWResultEnum VesperDialog::OnShown()
{
    LWResultEnum result = SetDisabled(false);
    if (Failed(result))
        return result;
    // The pointer may already rest on a child that was disabled until now; refreshing the hover
    // here saves waiting for the next mouse move.
    widget::FrameManager* manager = GetManager();
    return manager ? manager->RefreshHover() : LWResultEnum::Ok;
}

LWResultEnum VesperDialog::EndDialog(bool deleteOnClose)
{
    // Input goes off first; if that fails, the dialog is not ended and the failure is returned.
    LWResultEnum result = SetDisabled(true);
    return Failed(result) ? result : widget::Dialog::EndDialog(deleteOnClose);
}

LWResultEnum VesperDialog::adopt(widget::Widget* child, LWResultEnum initResult)
{
    // Attached before initResult is looked at, so a child whose set-up failed still gets an owner.
    // When both fail, initResult is the one returned.
    LWResultEnum attached = AttachChild(child);
    return Failed(initResult) ? initResult : attached;
}

resource::ResourcePtr VesperDialog::gameFont(const std::wstring& name)
{
    resource::ResourcePtr handle = resource::ResourceManager::Instance()->Get<render::BMFont>(L"pz/data/fonts/" + name);
    auto* font = handle.As<render::BMFont>();
    if (font && !font->IsLoaded() && framework::gGameApplication)
    {
        font->SetRender(framework::gGameApplication->GetRender());
        if (Failed(font->Load()))
            LW_LOG(L"%s(0): the font cannot be loaded; its texts are not drawn\n") << font->GetName();
    }
    return handle;
}

layer::TextLayer* VesperDialog::addText(const std::wstring& text, const std::wstring& fontName, layer::Layer* parent)
{
    auto owned = std::make_unique<layer::TextLayer>(gameFont(fontName), text);
    layer::TextLayer* label = owned.get();
    label->SetAnchors(render::AnchorCenter, render::AnchorMiddle);
    // Labels lie over buttons: the pointer passes through them.
    AddLayer(std::move(owned), gui::HitDisabled, parent);
    label->AlignToPixels();
    return label;
}

LWResultEnum VesperDialog::addLabel(const std::wstring& placeName, const std::wstring& key,
                                    const std::wstring& fontName, layer::TextLayer** out)
{
    const base::ImageInfo* place = GetDocument() ? GetDocument()->FindImageInfo(placeName) : nullptr;
    if (!place)
    {
        LW_LOG(L"The dialog's layout has no layer \"%s\" for its text \"%s\"\n") << placeName << key;
        return LWResultEnum::Error;
    }
    layer::TextLayer* label = addText(LocalStrings::Instance()->get(key), fontName);
    // A text wider than its place wraps, each line centred.
    render::TextFormat format;
    format.mMaxWidth = place->mRect.width;
    format.mAlignment = render::TextAlignCenter;
    label->SetFormat(format);
    // The label is anchored at its middle, so it needs the centre of the place: x 100, y 40, size
    // 200 by 60 gives (200, 70).
    label->SetPosition({place->mRect.x + place->mRect.width * 0.5f, place->mRect.y + place->mRect.height * 0.5f, 0.0f});
    // addText() aligned the label before it had this format and position, so it is aligned again.
    label->AlignToPixels();
    if (out)
        *out = label;
    return LWResultEnum::Ok;
}
}
