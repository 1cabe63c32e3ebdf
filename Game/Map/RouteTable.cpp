/*
 * Keeps sampled walking tracks by link and track number, and moves them to and from the route
 * cache. Entries are found by link pointer in memory, while the cache stores the link's position
 * in the graph's link list, so a cache fits just a graph with the same link order. readCache fills
 * the table through CacheReader, which checks each count against the bytes left; writeCache emits
 * the same fields in the same order. sampleLink makes the samples for pairs that the table lacks.
 */
#include "Game/Map/RouteTable.h"

#include "Core/Base/Stream.h"
#include "Game/Combat/PZEnemy.h"
#include "Game/Map/RouteGraph.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace zv
{
static_assert(std::endian::native == std::endian::little, "the route cache is read and written byte for byte");

namespace
{
constexpr unsigned kSampleBytes = 20;   // extra, normal x, normal y, x, y
constexpr unsigned kPairBytes = 8;      // table A key and value
constexpr unsigned kListHeadBytes = 8;  // track and sample count
constexpr unsigned kEntryHeadBytes = 12; // link index and the two table counts

// Reads 4-byte fields from a stream and counts what is left of it.
class CacheReader
{
public:
    // The whole stream size is taken as what is left, so the stream has to stand at its beginning.
    explicit CacheReader(base::Stream& stream) : mStream(stream), mLeft(stream.Size()) {}

    template <typename T>
    bool read(T& value)
    {
        static_assert(sizeof(T) == 4);
        if (mLeft < 4 || mStream.Read(&value, 4) != 4)
            return false;
        mLeft -= 4;
        return true;
    }
    // A count that is not negative and whose records, at least itemBytes
    // each, fit in what is left.
    bool readCount(int& count, unsigned itemBytes)
    {
        // Checked before anything is allocated, so a corrupt count cannot ask for more memory than
        // the file justifies. The product is taken in 64 bits because a large count times 20 would
        // overflow 32. With 100 bytes left, 5 samples of 20 bytes pass and 6 fail.
        return read(count) && count >= 0 && static_cast<uint64_t>(count) * itemBytes <= mLeft;
    }
    unsigned left() const { return mLeft; }

private:
    base::Stream& mStream;
    unsigned mLeft;
};
}

RouteTableEntry* RouteTable::findEntry(const PZLink* link) const
{
    for (const auto& entry : mEntries)
        if (entry->link == link)
            return entry.get();
    return nullptr;
}

bool RouteTable::getRouteVariants(const PZLink* link, int track, RouteSamples& out) const
{
    const RouteSamples* found = findRouteVariants(link, track);
    if (!found)
        return false;
    out = *found;
    return true;
}

// Entries and lists stay where they are when other links or tracks are added, so the returned
// pointer survives that. It ends with clear or readCache, and storing the same pair again changes
// the list it points to.
const RouteSamples* RouteTable::findRouteVariants(const PZLink* link, int track) const
{
    const RouteTableEntry* entry = findEntry(link);
    if (!entry)
        return nullptr;
    auto it = entry->tableB.find(track);
    return it == entry->tableB.end() ? nullptr : &it->second;
}

void RouteTable::storeRouteVariants(const PZLink* link, int track, const RouteSamples& samples)
{
    RouteTableEntry* entry = findEntry(link);
    if (!entry)
    {
        mEntries.push_back(std::make_unique<RouteTableEntry>());
        entry = mEntries.back().get();
        entry->link = link;
    }
    entry->tableB[track] = samples;
    // The old cache words belonged to the replaced samples; without them writeCache writes zeros
    // for this track.
    entry->sampleExtras.erase(track);
}

bool RouteTable::readCache(base::Stream& stream, const RouteGraph& graph)
{
    mEntries.clear();
    if (readEntries(stream, graph))
        return true;
    // Entries read before the fault are dropped as well, so callers never see half a cache.
    mEntries.clear();
    return false;
}

bool RouteTable::readEntries(base::Stream& stream, const RouteGraph& graph)
{
    CacheReader reader(stream);
    int entryCount = 0;
    // Each entry takes at least 12 bytes, which bounds the loop. A file of just a zero count is
    // valid and gives an empty table.
    if (!reader.readCount(entryCount, kEntryHeadBytes))
        return false;
    for (int e = 0; e < entryCount; ++e)
    {
        auto entry = std::make_unique<RouteTableEntry>();
        int linkIndex = 0;
        if (!reader.read(linkIndex) || linkIndex < 0 || linkIndex >= static_cast<int>(graph.links.size()))
            return false;
        entry->link = graph.links[linkIndex].get();
        int pairCount = 0;
        if (!reader.readCount(pairCount, kPairBytes))
            return false;
        for (int i = 0; i < pairCount; ++i)
        {
            int key = 0;
            uint32_t value = 0;
            if (!reader.read(key) || !reader.read(value))
                return false;
            // A key that occurs twice keeps its last value; a repeated track below likewise keeps
            // its last list.
            entry->tableA[key] = value;
        }
        int listCount = 0;
        if (!reader.readCount(listCount, kListHeadBytes))
            return false;
        for (int l = 0; l < listCount; ++l)
        {
            int track = 0;
            int sampleCount = 0;
            if (!reader.read(track) || !reader.readCount(sampleCount, kSampleBytes))
                return false;
            // The count was already held against the bytes left, so this size is bounded by the
            // file.
            RouteSamples samples(static_cast<size_t>(sampleCount));
            std::vector<uint32_t> extras(samples.size());
            for (size_t i = 0; i < samples.size(); ++i)
            {
                StripSample& sample = samples[i];
                if (!reader.read(extras[i]) || !reader.read(sample.normalX) || !reader.read(sample.normalY) ||
                    !reader.read(sample.x) || !reader.read(sample.y))
                    return false;
                // The walkers step along the samples: a point that is not finite would carry them off.
                if (!std::isfinite(sample.normalX) || !std::isfinite(sample.normalY) || !std::isfinite(sample.x) ||
                    !std::isfinite(sample.y))
                    return false;
            }
            entry->tableB[track] = std::move(samples);
            entry->sampleExtras[track] = std::move(extras);
        }
        mEntries.push_back(std::move(entry));
    }
    // Bytes beyond the last entry mean the counts do not describe the file.
    return reader.left() == 0;
}

LWResultEnum RouteTable::writeCache(base::Stream& stream, const RouteGraph& graph) const
{
    bool ok = true;
    // Once a write fails the later ones are skipped and ok stays false. Write32 gets only an
    // address and takes 4 bytes from it, hence the casts of sizes to int32_t at the calls.
    auto write = [&](const auto& value) { ok = ok && stream.Write32(&value) == LWResultEnum::Ok; };
    // The order of fields from here on must match readEntries. One entry with an empty table A and
    // one track of 20 samples takes 4 + 12 + 8 + 20 * 20 = 424 bytes.
    write(static_cast<int32_t>(mEntries.size()));
    for (const auto& entry : mEntries)
    {
        int32_t linkIndex = -1;
        for (size_t i = 0; i < graph.links.size(); ++i)
            if (graph.links[i].get() == entry->link)
                linkIndex = static_cast<int32_t>(i);
        // A link that is not in this graph has no index to store. Entries before it have already
        // gone to the stream, so the output is unusable after this error.
        if (linkIndex < 0)
            return LWResultEnum::Error;
        write(linkIndex);
        write(static_cast<int32_t>(entry->tableA.size()));
        for (const auto& [key, value] : entry->tableA)
        {
            write(static_cast<int32_t>(key));
            write(value);
        }
        write(static_cast<int32_t>(entry->tableB.size()));
        for (const auto& [track, samples] : entry->tableB)
        {
            write(static_cast<int32_t>(track));
            write(static_cast<int32_t>(samples.size()));
            const auto extras = entry->sampleExtras.find(track);
            for (size_t i = 0; i < samples.size(); ++i)
            {
                const StripSample& sample = samples[i];
                // Tracks sampled in this run have no cache words, and a shorter list is possible,
                // so both cases are tested before reading one.
                const bool kept = extras != entry->sampleExtras.end() && i < extras->second.size();
                write(kept ? extras->second[i] : uint32_t{0});
                write(sample.normalX);
                write(sample.normalY);
                write(sample.x);
                write(sample.y);
            }
        }
    }
    return ok ? LWResultEnum::Ok : LWResultEnum::Error;
}

math::Point2 getRoutePosition(const RouteSamples& samples, float t)
{
    return routePositionAt(samples, t);
}

RouteSamples sampleLink(const RouteGraph& graph, const PZLink& link, int track)
{
    RouteSamples samples;
    math::Point2 start, anchor, end;
    // A link with an unknown end point gives an empty list.
    if (!graph.getCurve(link, start, anchor, end))
        return samples;
    std::vector<StripSample*> strip;
    // The strip comes back as separately allocated samples that this function owns; each is copied
    // by value and then deleted.
    buildBezierStrip(start, anchor, end, static_cast<float>(track), 20, strip);
    for (StripSample* sample : strip)
    {
        samples.push_back(*sample);
        delete sample;
    }
    return samples;
}
}
