#pragma once

// The route graph of a level: points (spawns, the goal, bends) joined by
// curved links, and the geometry of the links that walkers, bullets and the
// drawing use. A link's curve is the quadratic Bezier curve from its start
// point through its anchor to its end point; for route finding a link joins
// its points in both directions.

#include "Core/Math/Point.h"
#include "Game/Map/ParamTable.h"

#include <memory>
#include <utility>
#include <vector>

namespace tinyxml2
{
class XMLElement;
}

namespace zv
{
struct PZPoint
{
    int id = 0;
    float x = 0.0f;
    float y = 0.0f;
    ParamTable params; // "spawn" 1 makes a spawn point, "goal" 1 the goal

    bool isSpawn() const { return params.getFloat(L"spawn") == 1.0f; }
    bool isGoal() const { return params.getFloat(L"goal") == 1.0f; }
};

struct PZLink
{
    int startId = 0;
    int endId = 0;
    float anchorX = 0.0f;
    float anchorY = 0.0f;
};

// The first record whose id equals the key, or null; items hold pointers
// (raw or owning) to records with an int `id`.
template <typename Items>
auto findById(const Items& items, int id) -> decltype(&*std::declval<typename Items::value_type>())
{
    for (const auto& item : items)
        if (item->id == id)
            return &*item;
    return nullptr;
}

class RouteGraph
{
public:
    // Appends one point per child element of points ("id", "x", "y" times
    // scale, child parameters) and one link per child of links ("sid",
    // "eid", "anchor_x", "anchor_y" times scale).
    void loadPointList(const tinyxml2::XMLElement& points, float scale);
    void loadLinkList(const tinyxml2::XMLElement& links, float scale);
    void clear();

    // The points at the other end of every link at point, in link order,
    // each once.
    std::vector<const PZPoint*> getNeighbours(const PZPoint& point) const;
    // The straight distance between a and b when a link joins them (either
    // direction), else -1.
    float getEdgeWeight(const PZPoint& a, const PZPoint& b) const;
    // The first link with a at one end and b at the other; null when none.
    const PZLink* findLink(int a, int b) const;
    // The first point whose "spawn" is 1, the first whose "goal" is 1; null when none.
    const PZPoint* findSpawnPoint() const;
    const PZPoint* findGoalPoint() const;
    // Every spawn point in point order.
    std::vector<const PZPoint*> spawnPoints() const;

    // The link's start point, anchor and end point; false when a point id
    // names no point.
    bool getCurve(const PZLink& link, math::Point2& start, math::Point2& anchor, math::Point2& end) const;
    // Nine chords from t = 0 to t = 0.9: t steps by 0.1 in single precision
    // while t <= 1 and reaches 1.0000001 after ten steps. Walking speeds
    // depend on this value, so it stays as it is. 0 for a null link.
    float getLinkLength(const PZLink* link) const;
    // The unit normal of the link's curve at t (clamped to at most 1).
    math::Point2 getLinkNormal(const PZLink& link, float t) const;
    // The parameter reached from t after walking distance along the curve
    // shifted sideways by offset, in steps of 0.001; 1 once t passes 1.
    float getLinkParamAtDistance(const PZLink& link, float t, float distance, float offset) const;

    std::vector<std::unique_ptr<PZPoint>> points; // file order
    std::vector<std::unique_ptr<PZLink>> links;   // file order
};
}
