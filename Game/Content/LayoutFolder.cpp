/*
 * Looks pictures up by name in an image container and turns them into images, frame entries or
 * layer content. Position and order come from the picture's description, the pixels through
 * loadFolderImage, which needs the running application.
 */
#include "Game/Content/LayoutFolder.h"

#include "Core/Base/ImageInfo.h"
#include "Core/File/ImageContainer.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Render/Image.h"
#include "Framework/GameApplication.h"
#include "Game/Content/PZFrameEntry.h"

namespace zv
{
std::unique_ptr<PZFrameEntry> createFrameEntry(file::ImageContainer& container, const std::wstring& name)
{
    auto entry = std::make_unique<PZFrameEntry>();
    entry->mName = name;
    entry->mVisible = true;
    // A failed lookup still returns a named, visible entry, so callers get no null.
    if (const base::ImageInfo* info = container.FindImageInfo(name))
    {
        entry->mRect = info->mRect;
        entry->mLayerOrder = info->mIndex;
        entry->ownImage(loadFolderImage(container, name));
    }
    return entry;
}

std::unique_ptr<render::Image> loadFolderImage(file::ImageContainer& container, const std::wstring& name)
{
    if (!framework::gGameApplication || !container.FindImageInfo(name))
        return nullptr;
    return framework::gGameApplication->LoadImage(name, &container);
}

const base::ImageInfo* findFolderLayer(file::ImageContainer& container, const std::wstring& name)
{
    return container.FindImageInfo(name);
}

void placeFolderImage(layer::ImageLayer& imageLayer, file::ImageContainer& container, const std::wstring& name,
                      const math::Point2& origin)
{
    // An unknown name leaves the layer's texture and position as they were.
    const base::ImageInfo* info = container.FindImageInfo(name);
    if (!info)
        return;
    // The move below does not depend on this load. A picture at x 300 with origin 100 goes to 200,
    // and z is kept.
    imageLayer.SetTexture(loadFolderImage(container, name));
    // SetPosition flags the transform as changed only when the position moves.
    imageLayer.SetPosition({info->mRect.x - origin.x, info->mRect.y - origin.y, imageLayer.GetPosition().z});
}

void detachLayer(layer::Layer* layer)
{
    // Each link is tested before the next is used, so detaching a layer that has no parent does
    // nothing.
    if (!layer || !layer->GetParent() || layer->GetParent()->GetChildren().empty())
        return;
    layer->GetParent()->RemoveChild(layer);
}
}
