/*
 * Loads an animation file into layer records and ties each record to a mesh in the library it
 * names. DoLoad opens the file by the resource's name, ReadFile parses the header and the layers
 * through a ByteReader, and ResolveMeshes then fetches the libraries through the resource manager
 * and puts a mesh pointer into each layer that has one. A failure in either step empties the
 * layers and the library handles, so a failed load leaves nothing half resolved.
 */
#include "Core/Animation/AnimData.h"

#include "Core/Animation/ByteReader.h"
#include "Core/Animation/MeshLibrary.h"
#include "Core/Base/Log.h"
#include "Core/Base/Path.h"
#include "Core/Base/Stream.h"
#include "Core/Base/TextEncoding.h"
#include "Core/Resource/ResourceManager.h"

#include <memory>

namespace animation
{
namespace
{
// Seven 4-byte fields, 28 bytes, plus the 8 bytes skipped at the end of each key.
constexpr uint32_t kKeyBytes = 36;
constexpr uint32_t kKeyUnusedBytes = 8;
// Three counts per envelope, ten envelopes, three strings and four flags:
// the smallest layer record.
constexpr uint32_t kMinLayerRecordBytes = 3 * 4 + 4 * 4 + MotionChannelCount * 3 * 4;

bool ReadEnvelope(ByteReader& in, Envelope& envelope)
{
    uint32_t count = 0;
    // The size check comes before the resize and covers the whole key array, so the reads in the
    // loop need no checks: 3 keys require 108 bytes left.
    if (!in.U32(count) || !in.U32(envelope.preBehaviour) || !in.U32(envelope.postBehaviour) ||
        !in.Fits(count, kKeyBytes))
        return false;
    envelope.keys.resize(count);
    for (EnvelopeKey& key : envelope.keys)
    {
        in.F32(key.value);
        in.F32(key.time);
        in.U32(key.shape);
        in.F32(key.p0);
        in.F32(key.p1);
        in.F32(key.p2);
        in.F32(key.p3);
        in.Skip(kKeyUnusedBytes);
    }
    return true;
}

bool ReadLayer(ByteReader& in, AnimLayer& layer)
{
    uint32_t parent = 0;
    uint32_t flagA = 0;
    uint32_t flagB = 0;
    uint32_t hasColor = 0;
    if (!in.String(layer.name) || !in.String(layer.library) || !in.String(layer.mesh) || !in.U32(parent) ||
        !in.U32(flagA) || !in.U32(flagB) || !in.U32(hasColor))
        return false;
    // The file stores the parent's number plus one, with 0 for none: a stored 3 means record 2.
    layer.hasParent = parent != 0;
    layer.parent = layer.hasParent ? parent - 1 : 0;
    // Only the exact value 1 sets a flag; a 2 reads as false. For hasColor that also decides
    // whether colour envelopes are expected before the motion ones.
    layer.flagA = flagA == 1;
    layer.flagB = flagB == 1;
    layer.hasColor = hasColor == 1;
    if (layer.hasColor)
    {
        for (Envelope& envelope : layer.color)
        {
            if (!ReadEnvelope(in, envelope))
                return false;
        }
    }
    for (Envelope& envelope : layer.motion)
    {
        if (!ReadEnvelope(in, envelope))
            return false;
    }
    return true;
}

bool HasMesh(const AnimLayer& layer)
{
    return layer.library != "null" && layer.library != "screen_res" && layer.mesh != "null";
}
}

AnimData::~AnimData()
{
    Clear();
}

LWResultEnum AnimData::Release()
{
    return resource::ResourceManager::Instance()->Release<AnimData>(this);
}

LWResultEnum AnimData::DoLoad()
{
    std::unique_ptr<base::Stream> stream = OpenDataFile(mName, L"Animation");
    LWResultEnum result = stream ? ReadFile(*stream) : LWResultEnum::Error;
    if (!Failed(result))
        result = ResolveMeshes();
    // ResolveMeshes returns early without undoing its work, so the cleanup happens here.
    if (Failed(result))
        Clear();
    return result;
}

LWResultEnum AnimData::DoUnLoad()
{
    Clear();
    return LWResultEnum::Ok;
}

void AnimData::Clear()
{
    // Layers go first, so none is left pointing into a library whose handle is already dropped.
    mLayers.clear();
    mLibraries.clear();
}

LWResultEnum AnimData::ReadFile(base::Stream& stream)
{
    Clear();
    ByteReader in;
    uint32_t layerCount = 0;
    if (Failed(in.ReadAll(stream)) || !in.String(mAnimName) || !in.F32(mStartTime) || !in.F32(mEndTime) ||
        !in.U32(layerCount) || !in.Fits(layerCount, kMinLayerRecordBytes))
    {
        LW_LOG(L"Animation '%s' is damaged: header\n") << mName;
        return LWResultEnum::Error;
    }
    mLayers.reserve(layerCount);
    for (uint32_t i = 0; i < layerCount; ++i)
    {
        // Each record has its own heap block, so its address stays fixed for a LayerAnim that
        // keeps a pointer to it.
        mLayers.push_back(std::make_unique<AnimLayer>());
        if (!ReadLayer(in, *mLayers.back()))
        {
            LW_LOG(L"Animation '%s' is damaged: layer record %d\n") << mName << int(i);
            Clear();
            return LWResultEnum::Error;
        }
    }
    return LWResultEnum::Ok;
}

LWResultEnum AnimData::ResolveMeshes()
{
    const std::wstring folder = base::GetFolder(mName);
    for (const std::unique_ptr<AnimLayer>& layer : mLayers)
    {
        if (!HasMesh(*layer))
            continue;
        // The first layer to name a library creates an empty handle here; later layers with the
        // same name find it filled and go straight to the mesh lookup.
        resource::ResourcePtr& handle = mLibraries[layer->library];
        if (!handle)
        {
            const std::wstring path = folder + base::ToWide(layer->library, base::TextEncoding::Byte) + L".lib";
            handle = resource::ResourceManager::Instance()->Get<animation::MeshLibrary>(path);
            animation::MeshLibrary* library = handle.As<animation::MeshLibrary>();
            if (!library)
                return LWResultEnum::Error;
            library->SetRender(mRender);
            // A library that is already loaded is used as it is.
            if (!library->IsLoaded())
            {
                const LWResultEnum result = library->Load();
                if (Failed(result))
                    return result;
            }
        }
        layer->resolvedMesh = handle.As<animation::MeshLibrary>()->FindMesh(layer->mesh);
        if (!layer->resolvedMesh)
        {
            LW_LOG(L"Animation '%s': mesh '%s' is not in its library\n") << mName
                                                                         << base::ToWide(layer->mesh, base::TextEncoding::Byte);
            return LWResultEnum::Error;
        }
    }
    return LWResultEnum::Ok;
}
}
