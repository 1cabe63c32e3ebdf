/*
 * Registers each texture with its renderer, which must outlive it for the destructor's call.
 */
#include "Core/Render/Texture.h"

#include "Core/Render/Render.h"

namespace render
{
Texture::Texture(Render* render) : mRender(render)
{
    mRender->RegisterTexture(this);
}

Texture::~Texture()
{
    mRender->UnregisterTexture(this);
}
}
