#pragma once

// The sampled tracks of a level's links: for every link and every sideways
// track (whole pixels along the curve's normal) that the level's walkers
// use, the points of that track from the link's start to its end. Built at
// level load, or read from the level's route cache; the walkers copy and
// interpolate the samples.

#include "Core/Base/Result.h"
#include "Core/Math/Point.h"
#include "Game/Content/Geometry.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace base
{
class Stream;
}

namespace zv
{
class RouteGraph;
struct PZLink;

// The walkers read the samples in place, so they are the combat's own type.
using RouteSamples = std::vector<StripSample>;

struct RouteTableEntry
{
    std::map<int, uint32_t> tableA; // kept from the route cache; nothing reads it
    std::map<int, RouteSamples> tableB; // track -> samples
    std::map<int, std::vector<uint32_t>> sampleExtras; // track -> a cache word per sample; nothing reads it
    const PZLink* link = nullptr; // not owned
};

class RouteTable
{
public:
    void clear() { mEntries.clear(); }
    // Copies the samples of (link, track) into out; false (out untouched)
    // when there are none.
    bool getRouteVariants(const PZLink* link, int track, RouteSamples& out) const;
    // Sets the samples of (link, track), adding the link's entry at the end
    // when it has none.
    void storeRouteVariants(const PZLink* link, int track, const RouteSamples& samples);
    // The stored samples of (link, track) in place; null when there are none.
    const RouteSamples* findRouteVariants(const PZLink* link, int track) const;

    // Replaces the table by a route cache. Every count, size and link index
    // is checked against the file and the graph, and every sample must be
    // finite; on any fault (a truncated or padded file among them) the table
    // is left empty and false returned.
    bool readCache(base::Stream& stream, const RouteGraph& graph);
    // Writes the table in the route cache format (4-byte little-endian
    // fields, no header).
    LWResultEnum writeCache(base::Stream& stream, const RouteGraph& graph) const;

    const std::vector<std::unique_ptr<RouteTableEntry>>& entries() const { return mEntries; }

private:
    RouteTableEntry* findEntry(const PZLink* link) const;
    bool readEntries(base::Stream& stream, const RouteGraph& graph);

    std::vector<std::unique_ptr<RouteTableEntry>> mEntries;
};

// The position at fraction t (clamped to 0..1) of a sample list; (0, 0)
// for an empty list. The walkers' own formula (routePositionAt).
math::Point2 getRoutePosition(const RouteSamples& samples, float t);

// Samples the curve of the link at the track, 20 steps of equal length.
RouteSamples sampleLink(const RouteGraph& graph, const PZLink& link, int track);
}
