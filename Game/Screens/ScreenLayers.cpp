/*
 * Does the layer work that screens have in common: drawing a tree, building centred text and
 * turning layout pictures into image layers. The layout functions share one lookup by name, and
 * they answer a missing picture with an empty layer or zeros instead of an error, so a screen can
 * build its tree without checking each step.
 */
#include "Game/Screens/ScreenLayers.h"

#include "Core/Base/ImageInfo.h"
#include "Core/Base/Log.h"
#include "Core/File/ImageContainer.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/TextLayer.h"
#include "Core/Render/DrawParam.h"
#include "Core/Render/Font.h"
#include "Game/Content/LayoutFolder.h"

namespace zv
{
void drawLayerTree(render::Graphics& graphics, layer::Layer& root)
{
    if (Failed(root.Draw(graphics)))
        LW_LOG(L"A screen's layer tree could not be drawn this frame\n");
}

std::unique_ptr<layer::TextLayer> centredText(const resource::ResourcePtr& font, const std::wstring& text,
                                              float maxWidth)
{
    auto textLayer = std::make_unique<layer::TextLayer>(font, text, maxWidth, 0.0f, render::TextAlignCenter, true);
    textLayer->SetAnchors(render::AnchorCenter, render::AnchorMiddle);
    return textLayer;
}

std::unique_ptr<layer::ImageLayer> layoutImage(file::ImageContainer& layout, const std::wstring& name,
                                               const math::Point2& origin)
{
    auto imageLayer = std::make_unique<layer::ImageLayer>();
    // The lookup only decides whether to log. The layer is placed and returned either way, so the
    // caller does not get null.
    if (!findFolderLayer(layout, name))
        LW_LOG(L"The screen layout lacks the picture '%s'; it is left empty\n") << name;
    placeFolderImage(*imageLayer, layout, name, origin);
    return imageLayer;
}

math::Point2 layoutImageSize(file::ImageContainer& layout, const std::wstring& name)
{
    const base::ImageInfo* info = findFolderLayer(layout, name);
    return info ? math::Point2{info->mRect.width, info->mRect.height} : math::Point2{};
}

math::Point2 layoutImagePosition(file::ImageContainer& layout, const std::wstring& name)
{
    const base::ImageInfo* info = findFolderLayer(layout, name);
    // A missing picture gives the same answer as one placed at 0, 0, so the result alone cannot
    // tell them apart.
    return info ? math::Point2{info->mRect.x, info->mRect.y} : math::Point2{};
}
}
