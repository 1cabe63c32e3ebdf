// The renderer's images: shared textures of image files, dynamic images and
// render targets.

#include "Core/Render/Render.h"

#include "Core/File/ImageContainer.h"
#include "Core/Render/Image.h"
#include "Core/Render/ResourceTexture.h"
#include "Core/Render/Texture.h"
#include "Core/Resource/ResourceManager.h"

#include <memory>

namespace render
{
// Looks the texture up by key in the resource manager, loads it if it is not loaded yet, and wraps
// the handle in a new Image. out and info are written only on success, so a failed call leaves the
// caller's values alone.
LWResultEnum Render::LoadImage(const std::wstring& path, file::ImageContainer* container, std::unique_ptr<Image>& out,
                               base::ImageInfo* info)
{
    // The document's root path goes in front, so images of the same name in two documents get
    // separate textures: roots a/ and b/ with path x give the keys a/x and b/x.
    const std::wstring key = container ? container->GetRootPath() + path : path;
    resource::ResourcePtr handle = resource::ResourceManager::Instance()->Get<resource::ResourceTexture>(key);
    resource::ResourceTexture* texture = handle.As<resource::ResourceTexture>();
    if (!texture)
        return LWResultEnum::Error;
    // The renderer and the container must be set before Load, because DoLoad fails without a
    // renderer and picks its source by whether a container is set.
    texture->SetRender(this);
    if (container)
        texture->SetContainer(container, path);
    if (!texture->IsLoaded())
    {
        const LWResultEnum result = texture->Load();
        if (Failed(result))
            return result;
    }
    auto image = std::make_unique<Image>();
    image->SetResource(handle);
    if (info)
        *info = *texture;
    out = std::move(image);
    return LWResultEnum::Ok;
}

namespace
{
// A device texture made by `make`; deleted again when that fails.
template <class Make>
LWResultEnum MakeTexture(Render& render, Make make, std::unique_ptr<Texture>& out)
{
    // Held locally until make succeeds: an early return destroys the texture, and out keeps what
    // it had.
    std::unique_ptr<Texture> texture;
    LWResultEnum result = render.CreateTexture(texture);
    if (Failed(result))
        return result;
    result = make(*texture);
    if (Failed(result))
        return result;
    out = std::move(texture);
    return LWResultEnum::Ok;
}
}

LWResultEnum Render::CreateDynamicImage(uint32_t width, uint32_t height, std::unique_ptr<Image>& out)
{
    std::unique_ptr<Texture> texture;
    const LWResultEnum result = MakeTexture(
        *this, [&](Texture& t) { return t.CreateDynamic(width, height); }, texture);
    if (Failed(result))
        return result;
    out = std::make_unique<Image>(std::move(texture));
    return LWResultEnum::Ok;
}

LWResultEnum Render::CreateRenderTarget(uint32_t width, uint32_t height, std::unique_ptr<RenderTarget>& out,
                                        bool makeOrtho)
{
    math::Matrix4 projection(true);
    // Worked out before the texture is made, so a failure here costs no device texture. Without
    // makeOrtho the target gets the matrix as constructed above.
    if (makeOrtho)
    {
        const LWResultEnum result =
            MakeOrthoProjection(static_cast<float>(width), static_cast<float>(height), true, projection);
        if (Failed(result))
            return result;
    }
    std::unique_ptr<Texture> texture;
    const LWResultEnum result = MakeTexture(
        *this, [&](Texture& t) { return t.CreateRenderTarget(width, height); }, texture);
    if (Failed(result))
        return result;
    auto target = std::make_unique<RenderTarget>(std::move(texture));
    target->SetProjection(projection);
    out = std::move(target);
    return LWResultEnum::Ok;
}
}
