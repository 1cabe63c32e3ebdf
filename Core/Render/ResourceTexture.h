#pragma once

// The shared texture of one image: a plain image file, an image of a layer
// document, or a region of an atlas image (which then holds the atlas and has
// no device texture of its own). Its description tells the image's size and
// atlas region.

#include "Core/Base/ImageInfo.h"
#include "Core/Resource/Resource.h"
#include "Core/Resource/ResourcePtr.h"

#include <memory>
#include <string>

namespace base
{
class Stream;
}

namespace file
{
class ImageContainer;
}

namespace render
{
class Render;
class Texture;
}

namespace resource
{
class ResourceTexture : public Resource, public base::ImageInfo
{
public:
    ResourceTexture() = default;
    ~ResourceTexture() override;

    LWResultEnum Release() override;
    LWResultEnum DoLoad() override;
    LWResultEnum DoUnLoad() override;

    void SetRender(render::Render* render) { mRender = render; }
    // Load from this document (not owned; used only while loading).
    void SetContainer(file::ImageContainer* container, const std::wstring& nameInContainer)
    {
        mContainer = container;
        mNameInContainer = nameInContainer;
    }

    // This texture's device texture, or for an atlas region the one at the
    // root of its atlas chain.
    render::Texture* GetDeviceTexture() const;
    const ResourcePtr& GetAtlas() const { return mAtlas; }

private:
    LWResultEnum LoadAtlas();
    LWResultEnum Decode(base::Stream& stream, const std::wstring& suffix);

    ResourcePtr mAtlas;
    render::Render* mRender = nullptr;
    // Goes before the atlas it may be a region of.
    std::unique_ptr<render::Texture> mTexture;
    file::ImageContainer* mContainer = nullptr;
    std::wstring mNameInContainer;
};
}
