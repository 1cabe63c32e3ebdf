#pragma once

// One picture of a layout folder or sprite set: its image, its rectangle in
// the layout and how the battlefield's draw lists draw it (shader, blending,
// mirroring, depth, or a particle emitter in place of the image).

#include "Core/Math/Rect.h"
#include "Core/Math/Transform.h"
#include "Core/Render/Color.h"

#include <memory>
#include <string>

namespace render
{
class Graphics;
class Image;
class ParticleEmitter;
class ShaderTextured;
}

namespace zv
{
// The image an entry loaded itself. Copying an entry copies the image it
// draws but never the ownership: a copy owns nothing.
class OwnedFrameImage
{
public:
    OwnedFrameImage();
    OwnedFrameImage(const OwnedFrameImage&);
    OwnedFrameImage& operator=(const OwnedFrameImage&);
    ~OwnedFrameImage();

    std::unique_ptr<render::Image> mImage;
};

class PZFrameEntry
{
public:
    PZFrameEntry() = default;
    PZFrameEntry(const PZFrameEntry&) = default;
    PZFrameEntry& operator=(const PZFrameEntry&) = default;
    virtual ~PZFrameEntry();

    // Draws the image and owns it (null: draws nothing).
    void ownImage(std::unique_ptr<render::Image> image);
    // Hands the owned image over; the entry still draws it.
    std::unique_ptr<render::Image> releaseImage();
    bool ownsImage() const { return mOwnedImage.mImage != nullptr; }

    virtual void draw(render::Graphics& graphics, float scale) {}
    virtual void updateHover(float x, float y) {}
    virtual void update(float dt) {}

    // Drawn with this shader instead of the default one (not owned).
    render::ShaderTextured* mShader = nullptr;
    // The shader's "color2" constant.
    float mShaderParams[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    render::Color mColor{1.0f, 1.0f, 1.0f, 1.0f};
    // The image drawn; owned by mOwnedImage or by whoever set it.
    render::Image* mImage = nullptr;
    OwnedFrameImage mOwnedImage;
    std::wstring mName;
    bool mAdditive = false;
    bool mMirrored = false; // drawn flipped left-right
    math::RectF mRect;      // in the layout
    int mLayerOrder = 0;    // the layer's index in its document
    math::Transform2D mTransform;
    float mDepth = 0.0f;            // the draw lists sort by it
    void* mAttachment = nullptr;    // what the entry stands for (a build spot), not owned
    render::ParticleEmitter* mEmitter = nullptr; // drawn instead of the image, not owned
    bool mVisible = true;
};

// For sorting frames by their layer's index: true when a goes before b.
bool compareLayerOrder(const PZFrameEntry* a, const PZFrameEntry* b);
}
