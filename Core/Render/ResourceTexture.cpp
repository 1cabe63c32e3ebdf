/*
 * Loads one shared texture, either by decoding a plain file or a document image into a device
 * texture of its own, or by holding another texture as its atlas. DoLoad picks the source and
 * hands a stream to Decode, or goes to LoadAtlas, which loads the atlas as a resource of the same
 * type. GetDeviceTexture later follows the atlas handles to the texture that can be drawn.
 * SetRender has to come before loading, and DoUnLoad drops both the device texture and the atlas.
 */
#include "Core/Render/ResourceTexture.h"

#include "Core/Base/Log.h"
#include "Core/Base/Path.h"
#include "Core/Base/Stream.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Render/ImageData.h"
#include "Core/Render/ImageLoader.h"
#include "Core/Render/Render.h"
#include "Core/Render/Texture.h"
#include "Core/Resource/ResourceManager.h"

#include <memory>

namespace resource
{
namespace
{
// The suffix a decoder is chosen by: the one that matched, or the name's own
// when the name matched as given.
std::wstring MatchedSuffix(const std::wstring& name, int index)
{
    // Index 0 stands for the name as given, so the suffix is then cut from the name itself; a
    // higher index is the entry of kImageSuffixes that matched.
    return index > 0 ? file::kImageSuffixes[index] : base::GetExtension(name);
}
}

ResourceTexture::~ResourceTexture() = default;

LWResultEnum ResourceTexture::Release()
{
    return ResourceManager::Instance()->Release<ResourceTexture>(this);
}

render::Texture* ResourceTexture::GetDeviceTexture() const
{
    const ResourceTexture* texture = this;
    // The atlas chain is bounded by the number of textures; a chain that
    // loops never has a device texture, so stop after a generous walk.
    for (int depth = 0; texture && depth < 16; ++depth)
    {
        // Stops at the first texture that has a device texture or has no atlas to follow; in the
        // second case the result is null.
        if (texture->mTexture || !texture->mAtlas)
            return texture->mTexture.get();
        texture = texture->mAtlas.As<ResourceTexture>();
    }
    return nullptr;
}

LWResultEnum ResourceTexture::DoLoad()
{
    if (!mRender)
        return LWResultEnum::Error;
    int index = 0;
    std::unique_ptr<file::FileInfo> found;
    if (mContainer)
    {
        std::unique_ptr<file::ImageFileInfo> image(
            mContainer->OpenImage(mNameInContainer, file::kImageSuffixes, file::kImageSuffixCount, &index));
        if (!image)
        {
            LW_LOG_BLOCK(L"Image '%s' is not in its layer document\n") << Resource::mName;
            return LWResultEnum::Error;
        }
        // Copies only the ImageInfo part. It has to come before the atlas test, since the
        // document's description says whether the image is a region and of which atlas.
        static_cast<base::ImageInfo&>(*this) = static_cast<const base::ImageInfo&>(*image);
        if (mInAtlas)
            return LoadAtlas();
        found = std::move(image);
    }
    else
    {
        found = file::FileManager::Instance()->Open(Resource::mName, file::kImageSuffixes, file::kImageSuffixCount,
                                                    &index);
        if (!found)
        {
            LW_LOG_BLOCK(L"Image '%s' not found\n") << Resource::mName;
            return LWResultEnum::Error;
        }
    }
    std::unique_ptr<base::Stream> stream(found->OpenStream());
    if (!stream)
    {
        LW_LOG_BLOCK(L"Image '%s' cannot be opened\n") << found->mFullPath;
        return LWResultEnum::Error;
    }
    const LWResultEnum result = Decode(*stream, MatchedSuffix(found->mFullPath, index));
    if (Failed(result))
        LW_LOG_BLOCK(L"Image '%s' cannot be decoded\n") << found->mFullPath;
    return result;
}

LWResultEnum ResourceTexture::LoadAtlas()
{
    mAtlas = ResourceManager::Instance()->Get<ResourceTexture>(mAtlasName);
    ResourceTexture* atlas = mAtlas.As<ResourceTexture>();
    // A region naming itself as its atlas would load itself forever.
    if (!atlas || atlas == this)
    {
        LW_LOG_BLOCK(L"Atlas '%s' of image '%s' cannot be used\n") << mAtlasName << Resource::mName;
        mAtlas.Release();
        return LWResultEnum::Error;
    }
    // The atlas may have just been created by Get, and its DoLoad fails without a renderer. An
    // atlas that is already loaded is shared as it is.
    atlas->SetRender(mRender);
    LWResultEnum result = atlas->IsLoaded() ? LWResultEnum::Ok : atlas->Load();
    if (Failed(result))
        mAtlas.Release();
    return result;
}

LWResultEnum ResourceTexture::Decode(base::Stream& stream, const std::wstring& suffix)
{
    std::unique_ptr<render::ImageData> image = render::ImageLoader::Instance()->Load(stream, suffix, this);
    if (!image)
        return LWResultEnum::Error;
    // A document image keeps the rectangle its document gave. A plain file takes its size from the
    // decoded pixels, so a 64 by 32 image gets width 64 and height 32.
    if (!mContainer)
    {
        mRect.width = static_cast<float>(image->mWidth);
        mRect.height = static_cast<float>(image->mHeight);
    }
    std::unique_ptr<render::Texture> created;
    LWResultEnum result = mRender->CreateTexture(created);
    mTexture = std::move(created);
    if (!Failed(result))
        result = mTexture->CreateFromImage(*image);
    if (Failed(result))
        mTexture.reset(); // a texture that could not be filled is not kept for drawing
    return result;
}

LWResultEnum ResourceTexture::DoUnLoad()
{
    mTexture.reset();
    mAtlas.Release();
    return LWResultEnum::Ok;
}
}
