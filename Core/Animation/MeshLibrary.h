#pragma once

// A mesh library (".lib"): shared vertex and index arrays and named meshes,
// each a range of them with one texture. Meshes are loaded and resolved for
// animations but never drawn; the library owns the textures' images.

#include "Core/Base/Result.h"
#include "Core/Math/BoundingBox.h"
#include "Core/Render/Image.h"
#include "Core/Render/VertexFormat.h"
#include "Core/Resource/Resource.h"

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
struct LibraryMesh
{
    std::string name;
    std::wstring textureName; // relative to the library's "images/" folder
    uint32_t indexCount = 0;
    const uint32_t* indices = nullptr; // into the library's index array, counted from the mesh's first vertex
    uint32_t vertexCount = 0;
    const render::SVertex2D* vertices = nullptr; // into the library's vertex array
    math::BoundingBox box;                       // of the vertices its indices name
    render::Image* texture = nullptr;            // owned by the library
};

class MeshLibrary : public resource::Resource
{
public:
    static constexpr uint32_t kVersion2011 = 2011;
    static constexpr uint32_t kVersion2012 = 2012;

    ~MeshLibrary() override;

    LWResultEnum Release() override;
    LWResultEnum DoLoad() override;
    LWResultEnum DoUnLoad() override;

    // The renderer that loads the textures; set before Load.
    void SetRender(render::Render* render) { mRender = render; }
    // Reads the arrays and mesh records; Error on a short, oversized or
    // inconsistent file or an unknown version.
    LWResultEnum ReadFile(base::Stream& stream);
    // Loads every texture once, then gives each mesh its image.
    LWResultEnum LoadTextures();

    const LibraryMesh* FindMesh(const std::string& name) const;
    const std::vector<LibraryMesh>& GetMeshes() const { return mMeshes; }
    const std::vector<uint32_t>& GetIndices() const { return mIndices; }
    const std::vector<render::SVertex2D>& GetVertices() const { return mVertices; }
    const std::map<std::wstring, std::unique_ptr<render::Image>>& GetTextures() const { return mTextures; }

private:
    void Clear();
    LWResultEnum Parse(base::Stream& stream);

    render::Render* mRender = nullptr;
    std::vector<uint32_t> mIndices;
    std::vector<render::SVertex2D> mVertices;
    std::vector<LibraryMesh> mMeshes;
    std::map<std::wstring, std::unique_ptr<render::Image>> mTextures;
};
}
