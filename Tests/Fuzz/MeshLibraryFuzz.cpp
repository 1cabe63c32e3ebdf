// A mesh library (".lib") as MeshLibrary reads it, and a lookup of every
// mesh it names through the library's index.

#include "Core/Animation/MeshLibrary.h"
#include "Core/Base/Stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    base::MemoryStream stream(data, static_cast<unsigned>(size));
    animation::MeshLibrary library;
    if (Failed(library.ReadFile(stream)))
        return 0;
    for (const animation::LibraryMesh& mesh : library.GetMeshes())
    {
        (void)library.FindMesh(mesh.name);
        // Every index of a mesh must name one of its vertices.
        float sum = 0.0f;
        for (uint32_t i = 0; i < mesh.indexCount; ++i)
            sum += mesh.vertices[mesh.indices[i]].x;
        (void)sum;
    }
    return 0;
}
