/*
 * Reads a mesh library into shared index and vertex arrays, with meshes that point into them, and
 * loads the textures the meshes name. DoLoad runs ReadFile, which parses the arrays, then the mesh
 * records, then the version, and afterwards LoadTextures, which fills the texture slots that
 * parsing created. Meshes hold raw pointers into the arrays and to the images, so all of these
 * live and are cleared together. If a step of DoLoad fails, the library ends up empty.
 */
#include "Core/Animation/MeshLibrary.h"

#include "Core/Animation/ByteReader.h"
#include "Core/Base/Log.h"
#include "Core/Base/Path.h"
#include "Core/Base/Stream.h"
#include "Core/Base/TextEncoding.h"
#include "Core/Render/Image.h"
#include "Core/Render/Render.h"
#include "Core/Resource/ResourceManager.h"

#include <algorithm>
#include <memory>

namespace animation
{
namespace
{
// Five floats: x, y, z, u and v.
constexpr uint32_t kVertexBytes = 20;
// Two empty strings and four counts: the smallest mesh record.
constexpr uint32_t kMinMeshRecordBytes = 24;

LWResultEnum Damaged(const std::wstring& name, const wchar_t* what)
{
    LW_LOG(L"Mesh library '%s' is damaged: %s\n") << name << what;
    return LWResultEnum::Error;
}
}

MeshLibrary::~MeshLibrary()
{
    Clear();
}

LWResultEnum MeshLibrary::Release()
{
    return resource::ResourceManager::Instance()->Release<MeshLibrary>(this);
}

LWResultEnum MeshLibrary::DoLoad()
{
    std::unique_ptr<base::Stream> stream = animation::OpenDataFile(mName, L"Mesh library");
    LWResultEnum result = stream ? ReadFile(*stream) : LWResultEnum::Error;
    if (!Failed(result))
        result = LoadTextures();
    // Needed for LoadTextures, which can fail after some images are already loaded.
    if (Failed(result))
        Clear();
    return result;
}

LWResultEnum MeshLibrary::DoUnLoad()
{
    Clear();
    return LWResultEnum::Ok;
}

// Ends the life of every mesh, so pointers obtained from FindMesh must not be used after this.
void MeshLibrary::Clear()
{
    mTextures.clear();
    mMeshes.clear();
    mIndices.clear();
    mVertices.clear();
}

LWResultEnum MeshLibrary::ReadFile(base::Stream& stream)
{
    Clear();
    const LWResultEnum result = Parse(stream);
    if (Failed(result))
        Clear();
    return result;
}

LWResultEnum MeshLibrary::Parse(base::Stream& stream)
{
    animation::ByteReader in;
    if (Failed(in.ReadAll(stream)))
        return Damaged(mName, L"read error");

    uint32_t indexCount = 0;
    if (!in.U32(indexCount) || !in.Fits(indexCount, 4))
        return Damaged(mName, L"index array");
    // Fits has already shown that all the indices are present, so the reads below cannot run
    // short.
    mIndices.resize(indexCount);
    for (uint32_t& index : mIndices)
        in.U32(index);

    uint32_t vertexCount = 0;
    if (!in.U32(vertexCount) || !in.Fits(vertexCount, kVertexBytes))
        return Damaged(mName, L"vertex array");
    mVertices.resize(vertexCount);
    for (render::SVertex2D& vertex : mVertices)
    {
        float v = 0.0f;
        in.F32(vertex.x);
        in.F32(vertex.y);
        in.F32(vertex.z);
        in.F32(vertex.u);
        in.F32(v);
        // The file holds only position and texture coordinates; the remaining fields get the same
        // values for each vertex.
        vertex.w = 1.0f;
        vertex.diffuse = 0xFFFFFFFFu;
        vertex.specular = 0xFFFFFFFFu;
        vertex.v = 1.0f - v; // the file's v axis points the other way
    }

    uint32_t meshCount = 0;
    if (!in.U32(meshCount) || !in.Fits(meshCount, kMinMeshRecordBytes))
        return Damaged(mName, L"mesh count");
    mMeshes.resize(meshCount);
    // Each index is rebased once; a second mesh over the same indices would
    // rebase them again.
    std::vector<bool> claimed(mIndices.size(), false);
    for (LibraryMesh& mesh : mMeshes)
    {
        std::string texture;
        uint32_t firstVertex = 0;
        uint32_t firstIndex = 0;
        if (!in.String(mesh.name) || !in.String(texture) || !in.U32(firstVertex) || !in.U32(mesh.vertexCount) ||
            !in.U32(firstIndex) || !in.U32(mesh.indexCount))
            return Damaged(mName, L"mesh record");
        // The sums are made in 64 bits, since 0xFFFFFFFF + 2 would wrap to 1 and pass. Once they
        // pass, the loop's 32-bit end value cannot wrap either.
        if (uint64_t(firstVertex) + mesh.vertexCount > mVertices.size() ||
            uint64_t(firstIndex) + mesh.indexCount > mIndices.size())
            return Damaged(mName, L"mesh range outside the arrays");

        // The box is taken over the global vertex numbers; the stored indices
        // then count from the mesh's first vertex.
        for (uint32_t i = firstIndex; i < firstIndex + mesh.indexCount; ++i)
        {
            const uint32_t vertex = mIndices[i];
            // The test against firstVertex comes before the subtraction, which would otherwise
            // wrap. With firstVertex 100 and vertexCount 4, indices 100 to 103 are accepted and
            // stored as 0 to 3.
            if (claimed[i] || vertex < firstVertex || vertex - firstVertex >= mesh.vertexCount)
                return Damaged(mName, L"mesh index outside its vertices");
            claimed[i] = true;
            const render::SVertex2D& v = mVertices[vertex];
            mesh.box.Extend({v.x, v.y, v.z});
            mIndices[i] = vertex - firstVertex;
        }
        // These pointers stay valid only while neither array is resized, which is why both are
        // filled completely before the mesh records are read.
        mesh.indices = mIndices.data() + firstIndex;
        mesh.vertices = mVertices.data() + firstVertex;
        mesh.textureName = base::ToWide(texture, base::TextEncoding::Byte);
        // Only reserves an empty slot; a name that is already present is left alone, so meshes
        // with the same texture share one image.
        mTextures.emplace(mesh.textureName, std::unique_ptr<render::Image>());
    }

    uint32_t version = 0;
    // The version stands at the end of the file, so it can be checked only after everything else
    // is parsed; ReadFile then discards the parsed data if it is unknown.
    if (!in.U32(version) || (version != kVersion2011 && version != kVersion2012))
        return Damaged(mName, L"unknown version");
    return LWResultEnum::Ok;
}

LWResultEnum MeshLibrary::LoadTextures()
{
    // A library without meshes has no texture slots and loads without a renderer.
    if (!mRender && !mTextures.empty())
        return LWResultEnum::Error;
    const std::wstring folder = base::GetFolderWithoutDrive(mName) + L"images/";
    for (auto& [name, image] : mTextures)
    {
        // A repeated call loads only the images that are still absent.
        if (image)
            continue;
        std::wstring path = folder + name;
        // Only the path is changed; the map key keeps the file's spelling, which the lookup by
        // textureName below relies on.
        std::replace(path.begin(), path.end(), L'\\', L'/');
        const LWResultEnum result = mRender->LoadImage(path, nullptr, image);
        if (Failed(result))
            return result;
    }
    for (LibraryMesh& mesh : mMeshes)
    {
        auto it = mTextures.find(mesh.textureName);
        if (it == mTextures.end() || !it->second)
            return LWResultEnum::Error;
        mesh.texture = it->second.get();
    }
    return LWResultEnum::Ok;
}

// Compares names exactly, in file order: the first of several equal names wins, and an unknown
// name gives null.
const LibraryMesh* MeshLibrary::FindMesh(const std::string& name) const
{
    for (const LibraryMesh& mesh : mMeshes)
    {
        if (mesh.name == name)
            return &mesh;
    }
    return nullptr;
}
}
