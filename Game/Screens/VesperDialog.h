#pragma once

// The base of the game's themed dialogs: a modal dialog over a layer
// document whose named layers place its localised labels. It ignores input
// while its show effect plays and from the moment it is ended.

#include "Core/Gui/GameControlHelper.h"
#include "Core/Resource/ResourcePtr.h"
#include "Core/Widget/Dialog.h"

#include <string>

namespace layer
{
class TextLayer;
}

namespace zv
{
class VesperDialog : public widget::Dialog, public gui::GameControlHelper
{
public:
    // Disabled until the show effect has ended.
    explicit VesperDialog(std::string name = std::string());
    // Deletes the child widgets (they draw from this dialog's document).
    ~VesperDialog() override;

    using widget::Dialog::Init;

    LWResultEnum OnShown() override;
    LWResultEnum EndDialog(bool deleteOnClose) override;

    // The text of the key in the game font, centred on the document's layer
    // placeName; Error when the document has no such layer.
    LWResultEnum addLabel(const std::wstring& placeName, const std::wstring& key, const std::wstring& fontName,
                          layer::TextLayer** out = nullptr);
    // A text layer in the game font, centred on the point, never hit, hung
    // under `parent` (the dialog's layer when null).
    layer::TextLayer* addText(const std::wstring& text, const std::wstring& fontName, layer::Layer* parent = nullptr);

    // Attaches a child widget, which is deleted with the dialog from now on
    // even when its own set-up failed; the first failure is returned.
    LWResultEnum adopt(widget::Widget* child, LWResultEnum initResult);

    // A game font ("pz/data/fonts/<name>"), loaded on first use; the handle
    // may hold a font that failed to load (its texts are not drawn).
    static resource::ResourcePtr gameFont(const std::wstring& name);
};
}
