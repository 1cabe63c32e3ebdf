// A level's route cache as the battlefield reads it, against a small route
// graph; a cache that was read is then walked as the walkers walk it, and
// written back and read again, which must succeed.

#include "Core/Base/Stream.h"
#include "Game/Map/RouteTable.h"
#include "Tests/Fuzz/RouteCacheLevel.h"

namespace
{
const zv::RouteGraph& Graph()
{
    static const zv::RouteGraph* graph = [] {
        auto* loaded = new zv::RouteGraph;
        fuzz::LoadRouteCacheGraph(*loaded);
        return loaded;
    }();
    return *graph;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    base::MemoryStream stream(data, static_cast<unsigned>(size));
    zv::RouteTable table;
    if (!table.readCache(stream, Graph()))
    {
        if (!table.entries().empty())
            __builtin_trap(); // a refused cache leaves nothing behind
        return 0;
    }
    for (const auto& entry : table.entries())
        for (const auto& [track, samples] : entry->tableB)
            for (float t : {0.0f, 0.3f, 0.5f, 1.0f})
                (void)zv::getRoutePosition(samples, t);
    base::MemoryStream written;
    if (Failed(table.writeCache(written, Graph())))
        __builtin_trap(); // every entry of a read cache names a link of the graph
    (void)written.Seek(0, base::SeekOrigin::Begin);
    zv::RouteTable reread;
    if (!reread.readCache(written, Graph()) || reread.entries().size() != table.entries().size())
        __builtin_trap();
    return 0;
}
