/*
 * Creates image layers from a document and hangs them under a target layer, keeping them alive
 * until the helper goes. Init or InitWithFolder must come first, as loading needs the factory and
 * the document. CreateAndAdd then loads a layer, shifts it by the target's position and passes it
 * on to be remembered and attached. LoadImageLayer used directly gives the layer to the caller
 * instead, and the helper keeps no record of it.
 */
#include "Core/Gui/GameControlHelper.h"

#include "Core/Base/ImageInfo.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/ImageLayerFactory.h"
#include "Core/Widget/TrapHitTestListener.h"
#include "Core/Widget/Widget.h"

namespace gui
{
GameControlHelper::~GameControlHelper()
{
    // Each layer leaves its parent before it is deleted, so that no parent keeps a pointer to a
    // dead child. The trap listener is a member and outlives this loop.
    for (std::unique_ptr<layer::Layer>& created : mCreated)
    {
        if (created->GetParent())
            created->GetParent()->RemoveChild(created.get());
        created.reset();
    }
}

LWResultEnum GameControlHelper::Init(const std::wstring& documentPath, layer::ImageLayerFactory* factory,
                                     widget::Widget* owner, layer::HitTestListener* hitListener, layer::Layer* target)
{
    std::unique_ptr<file::ImageContainer> document = file::FileManager::Instance()->OpenImageContainer(documentPath);
    if (!document)
        return LWResultEnum::Error;
    // Ownership moves from the unique_ptr to mDocument; the final true makes the helper delete the
    // document.
    return InitWithFolder(document.release(), factory, owner, hitListener, target, true);
}

LWResultEnum GameControlHelper::InitWithFolder(file::ImageContainer* document, layer::ImageLayerFactory* factory,
                                               widget::Widget* owner, layer::HitTestListener* hitListener,
                                               layer::Layer* target, bool ownsDocument)
{
    mDocument.Reset(document, ownsDocument);
    mFactory = factory;
    mOwner = owner;
    mHitListener = hitListener;
    // An explicit target wins over the owner's layer. With neither, the target stays null and
    // layers added without a parent are kept but not attached.
    mTarget = target ? target : (owner ? owner->GetLayer() : nullptr);
    return LWResultEnum::Ok;
}

LWResultEnum GameControlHelper::LoadImageLayer(const std::wstring& name, math::RectF* rect,
                                              std::unique_ptr<layer::ImageLayer>& out)
{
    if (!mFactory)
        return LWResultEnum::Error;
    base::ImageInfo info;
    std::unique_ptr<layer::ImageLayer> created;
    LWResultEnum result = mFactory->CreateImageLayer(name, mDocument.Get(), created, &info);
    if (Failed(result))
        return result;
    created->SetListener(mHitListener);
    if (rect)
        *rect = info.mRect;
    // Written only on success, so after an error the caller's pointer still holds what it had.
    out = std::move(created);
    return LWResultEnum::Ok;
}

widget::TrapHitTestListener* GameControlHelper::GetTrapListener()
{
    // The listener takes the owner known at the first call, so the owner has to be set by then.
    if (!mTrapListener)
        mTrapListener = std::make_unique<widget::TrapHitTestListener>(mOwner);
    return mTrapListener.get();
}

layer::Layer* GameControlHelper::Remember(std::unique_ptr<layer::Layer> owned, int hitMode)
{
    // The raw pointer is taken before the move empties `owned`; it stays valid while mCreated
    // holds the layer.
    layer::Layer* layer = owned.get();
    // HitTrapped replaces the listener that LoadImageLayer installed. Any value other than these
    // two leaves the layer's hit settings alone.
    if (hitMode == HitDisabled)
        layer->SetHitEnabled(false);
    else if (hitMode == HitTrapped)
        layer->SetListener(GetTrapListener());
    mCreated.push_back(std::move(owned));
    return layer;
}

void GameControlHelper::AddLayer(std::unique_ptr<layer::Layer> owned, int hitMode, layer::Layer* parent)
{
    layer::Layer* layer = Remember(std::move(owned), hitMode);
    if (layer::Layer* under = parent ? parent : mTarget)
        under->AddChild(layer);
}

void GameControlHelper::AddLayerAtBack(std::unique_ptr<layer::Layer> owned, int hitMode, layer::Layer* parent)
{
    layer::Layer* layer = Remember(std::move(owned), hitMode);
    layer::Layer* under = parent ? parent : mTarget;
    if (!under)
        return;
    // Adding a child puts it on top, so the siblings are put back above it.
    const std::vector<layer::Layer*> siblings = under->GetChildren();
    // With children A, B and new layer L the order goes A B L, then B L A, then L A B. The list
    // was copied beforehand because AddChild alters the one being walked.
    under->AddChild(layer);
    for (layer::Layer* sibling : siblings)
        under->AddChild(sibling);
}

LWResultEnum GameControlHelper::CreateAndAdd(const std::wstring& name, int hitMode, layer::Layer* parent,
                                             layer::ImageLayer** out, bool atBack)
{
    std::unique_ptr<layer::ImageLayer> owned;
    LWResultEnum result = LoadImageLayer(name, nullptr, owned);
    if (Failed(result))
        return result;
    layer::ImageLayer* created = owned.get();
    // Document positions become offsets from the target: an image at (120, 80) with the target at
    // (100, 50) ends at (20, 30). The target's position is used even when another parent is given.
    if (mTarget)
    {
        const math::Point3& at = created->GetPosition();
        const math::Point3& origin = mTarget->GetPosition();
        created->SetPosition({at.x - origin.x, at.y - origin.y, at.z - origin.z});
    }
    if (atBack)
        AddLayerAtBack(std::move(owned), hitMode, parent);
    else
        AddLayer(std::move(owned), hitMode, parent);
    // The caller gets a pointer without ownership; the helper still deletes the layer.
    if (out)
        *out = created;
    return LWResultEnum::Ok;
}

LWResultEnum GameControlHelper::CreateImageLayer(const std::wstring& name, int hitMode, layer::Layer* parent,
                                                 layer::ImageLayer** out)
{
    return CreateAndAdd(name, hitMode, parent, out, false);
}

LWResultEnum GameControlHelper::CreateImageLayerAtBack(const std::wstring& name, int hitMode, layer::Layer* parent,
                                                       layer::ImageLayer** out)
{
    return CreateAndAdd(name, hitMode, parent, out, true);
}
}
