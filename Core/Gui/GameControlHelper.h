#pragma once

// Builds a control's look from the named images of a layer document: image
// layers it creates, places relative to a target layer and deletes again.

#include "Core/Base/MaybeOwned.h"
#include "Core/Base/Result.h"
#include "Core/File/ImageContainer.h"
#include "Core/Math/Rect.h"
#include "Core/Widget/TrapHitTestListener.h"

#include <memory>
#include <string>
#include <vector>

namespace file
{
class ImageContainer;
}

namespace layer
{
class HitTestListener;
class ImageLayer;
class ImageLayerFactory;
class Layer;
}

namespace widget
{
class Widget;
}

namespace gui
{
// What AddLayer does with a layer's hit test.
enum HitMode : int
{
    HitKeep = 0,
    HitDisabled = 1,
    HitTrapped = 2, // the trap listener: the pointer stops there
};

class GameControlHelper
{
public:
    GameControlHelper() = default;
    // Deletes the layers it added (each taken from its parent first), the
    // trap listener and an owned document.
    virtual ~GameControlHelper();
    GameControlHelper(const GameControlHelper&) = delete;
    GameControlHelper& operator=(const GameControlHelper&) = delete;

    // Opens the layer document through the file manager and owns it; Error
    // when it does not exist. The factory makes the image layers (it outlives
    // the helper); the target layer defaults to the owner widget's layer.
    LWResultEnum Init(const std::wstring& documentPath, layer::ImageLayerFactory* factory, widget::Widget* owner,
                      layer::HitTestListener* hitListener, layer::Layer* target = nullptr);
    LWResultEnum InitWithFolder(file::ImageContainer* document, layer::ImageLayerFactory* factory, widget::Widget* owner,
                                layer::HitTestListener* hitListener, layer::Layer* target = nullptr,
                                bool ownsDocument = false);

    // A new image layer for the named image, placed where the document puts
    // it, with the hit listener for created layers; the image's rectangle
    // goes to `rect`.
    LWResultEnum LoadImageLayer(const std::wstring& name, math::RectF* rect, std::unique_ptr<layer::ImageLayer>& out);
    // Created on first use, bound to the owner widget.
    widget::TrapHitTestListener* GetTrapListener();

    // Keeps the layer until the helper goes and hangs it under `parent` (the
    // target layer when null), in front of or behind its siblings.
    void AddLayer(std::unique_ptr<layer::Layer> layer, int hitMode, layer::Layer* parent = nullptr);
    void AddLayerAtBack(std::unique_ptr<layer::Layer> layer, int hitMode, layer::Layer* parent = nullptr);
    // LoadImageLayer, placed relative to the target layer, then added.
    LWResultEnum CreateImageLayer(const std::wstring& name, int hitMode, layer::Layer* parent = nullptr,
                                  layer::ImageLayer** out = nullptr);
    LWResultEnum CreateImageLayerAtBack(const std::wstring& name, int hitMode, layer::Layer* parent = nullptr,
                                        layer::ImageLayer** out = nullptr);

    file::ImageContainer* GetDocument() const { return mDocument.Get(); }
    layer::Layer* GetTargetLayer() const { return mTarget; }

private:
    layer::Layer* Remember(std::unique_ptr<layer::Layer> layer, int hitMode);
    LWResultEnum CreateAndAdd(const std::wstring& name, int hitMode, layer::Layer* parent, layer::ImageLayer** out,
                              bool atBack);

    // Torn down in reverse: the created layers (in the destructor), the trap
    // listener, then the document.
    std::vector<std::unique_ptr<layer::Layer>> mCreated;
    base::MaybeOwned<file::ImageContainer> mDocument;
    layer::ImageLayerFactory* mFactory = nullptr;
    widget::Widget* mOwner = nullptr;
    layer::Layer* mTarget = nullptr;
    layer::HitTestListener* mHitListener = nullptr;
    std::unique_ptr<widget::TrapHitTestListener> mTrapListener;
};
}
