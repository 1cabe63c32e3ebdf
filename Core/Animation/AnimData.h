#pragma once

// Layer animation data: one animation file (start and end time, layer
// records of envelopes) with the mesh libraries its records name. Shared
// through the resource manager: Get<animation::AnimData>(path).

#include "Core/Animation/Envelope.h"
#include "Core/Base/Result.h"
#include "Core/Resource/Resource.h"
#include "Core/Resource/ResourcePtr.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace base
{
class Stream;
}

namespace render
{
class Render;
}

namespace animation
{
struct LibraryMesh;

enum MotionChannel : int
{
    MotionPositionX = 0,
    MotionPositionY,
    MotionPositionZ,
    MotionHeading,
    MotionPitch,
    MotionBank,
    MotionScaleX,
    MotionScaleY,
    MotionScaleZ,
    MotionDissolve,
    MotionChannelCount,
};

enum ColorChannel : int
{
    ColorRed = 0,
    ColorGreen,
    ColorBlue,
    ColorTintAmount,
    ColorChannelCount,
};

// One layer record of an animation file.
struct AnimLayer
{
    std::string name;
    std::string library; // without ".lib"; "null" or "screen_res": no mesh
    std::string mesh;    // "null": no mesh
    bool hasParent = false;
    uint32_t parent = 0; // 0-based record number when hasParent
    bool flagA = false;
    bool flagB = false;
    bool hasColor = false;
    Envelope color[ColorChannelCount];
    Envelope motion[MotionChannelCount];
    const animation::LibraryMesh* resolvedMesh = nullptr; // owned by the library
};

class AnimData : public resource::Resource
{
public:
    ~AnimData() override;

    LWResultEnum Release() override;
    LWResultEnum DoLoad() override;
    LWResultEnum DoUnLoad() override;

    // Handed to the mesh libraries for their textures; set before Load.
    void SetRender(render::Render* render) { mRender = render; }
    // Reads the whole file; Error on a short or damaged file.
    LWResultEnum ReadFile(base::Stream& stream);

    const std::string& GetAnimName() const { return mAnimName; }
    float GetStartTime() const { return mStartTime; }
    float GetEndTime() const { return mEndTime; }
    const std::vector<std::unique_ptr<AnimLayer>>& GetLayers() const { return mLayers; }
    const std::map<std::string, resource::ResourcePtr>& GetLibraries() const { return mLibraries; }

private:
    void Clear();
    LWResultEnum ResolveMeshes();

    render::Render* mRender = nullptr;
    std::string mAnimName;
    float mStartTime = 0.0f;
    float mEndTime = 0.0f;
    std::vector<std::unique_ptr<AnimLayer>> mLayers;
    std::map<std::string, resource::ResourcePtr> mLibraries;
};
}
