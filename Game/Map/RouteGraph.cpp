/*
 * Loads a level's points and links, answers which points are joined, and measures along the curved
 * links. Links name their points by id, so each query looks the ids up in the point list, and a
 * link whose id has no point is passed over or gives a fallback value. The curve functions all
 * start from getCurve, which gathers the three control points. The graph owns its records; the
 * search and the table work with raw pointers to them.
 */
#include "Game/Map/RouteGraph.h"

#include "Core/Base/Log.h"
#include "Game/Content/Geometry.h"

#include <algorithm>
#include <tinyxml2.h>

namespace zv
{
void RouteGraph::loadPointList(const tinyxml2::XMLElement& pointsElement, float scale)
{
    for (const tinyxml2::XMLElement* element = pointsElement.FirstChildElement(); element;
         element = element->NextSiblingElement())
    {
        auto point = std::make_unique<PZPoint>();
        point->id = element->IntAttribute("id", 0);
        const float x = element->FloatAttribute("x", 0.0f);
        const float y = element->FloatAttribute("y", 0.0f);
        // Positions are stored scaled, while the log line shows the values as they stand in the
        // level file.
        point->x = x * scale;
        point->y = y * scale;
        point->params = ParamTable(*element);
        LW_LOG(L"new pz point (%g, %g)#%d!\n") << x << y << point->id;
        points.push_back(std::move(point));
    }
}

void RouteGraph::loadLinkList(const tinyxml2::XMLElement& linksElement, float scale)
{
    for (const tinyxml2::XMLElement* element = linksElement.FirstChildElement(); element;
         element = element->NextSiblingElement())
    {
        auto link = std::make_unique<PZLink>();
        link->startId = element->IntAttribute("sid", 0);
        link->endId = element->IntAttribute("eid", 0);
        // The anchor needs the same scale as the points, or the curve would bend away from its
        // ends.
        link->anchorX = element->FloatAttribute("anchor_x", 0.0f) * scale;
        link->anchorY = element->FloatAttribute("anchor_y", 0.0f) * scale;
        LW_LOG(L"link loaded!\n");
        links.push_back(std::move(link));
    }
}

void RouteGraph::clear()
{
    // Frees the records, so pointers got earlier from the find functions, and those in route table
    // entries, dangle from here on.
    links.clear();
    points.clear();
}

std::vector<const PZPoint*> RouteGraph::getNeighbours(const PZPoint& point) const
{
    std::vector<const PZPoint*> neighbours;
    for (const auto& link : links)
    {
        int other;
        if (link->startId == point.id)
            other = link->endId;
        else if (link->endId == point.id)
            other = link->startId;
        else
            continue;
        const PZPoint* neighbour = findById(points, other);
        // Two links between the same pair of points would otherwise list the neighbour twice.
        if (neighbour && std::find(neighbours.begin(), neighbours.end(), neighbour) == neighbours.end())
            neighbours.push_back(neighbour);
    }
    return neighbours;
}

float RouteGraph::getEdgeWeight(const PZPoint& a, const PZPoint& b) const
{
    if (!findLink(a.id, b.id))
        return -1.0f;
    // The anchor plays no part: points at (0, 0) and (30, 40) weigh 50 however far their link
    // bends.
    return pointDistance(a.x, a.y, b.x, b.y);
}

const PZLink* RouteGraph::findLink(int a, int b) const
{
    for (const auto& link : links)
        if ((link->startId == a && link->endId == b) || (link->startId == b && link->endId == a))
            return link.get();
    return nullptr;
}

const PZPoint* RouteGraph::findSpawnPoint() const
{
    for (const auto& point : points)
        if (point->isSpawn())
            return point.get();
    return nullptr;
}

const PZPoint* RouteGraph::findGoalPoint() const
{
    for (const auto& point : points)
        if (point->isGoal())
            return point.get();
    return nullptr;
}

std::vector<const PZPoint*> RouteGraph::spawnPoints() const
{
    std::vector<const PZPoint*> spawns;
    for (const auto& point : points)
        if (point->isSpawn())
            spawns.push_back(point.get());
    return spawns;
}

bool RouteGraph::getCurve(const PZLink& link, math::Point2& start, math::Point2& anchor, math::Point2& end) const
{
    const PZPoint* startPoint = findById(points, link.startId);
    const PZPoint* endPoint = findById(points, link.endId);
    // The three outputs are written after this check, so a failed call leaves them as they were.
    if (!startPoint || !endPoint)
        return false;
    start = {startPoint->x, startPoint->y};
    anchor = {link.anchorX, link.anchorY};
    end = {endPoint->x, endPoint->y};
    return true;
}

float RouteGraph::getLinkLength(const PZLink* link) const
{
    math::Point2 start, anchor, end;
    // A link with a missing end point counts as length 0, like a null link.
    if (!link || !getCurve(*link, start, anchor, end))
        return 0.0f;
    float length = 0.0f;
    math::Point2 previous;
    bool first = true;
    // As the last chord ends near t = 0.9, a straight link of 100 pixels with its anchor in the
    // middle measures about 90.
    for (float t = 0.0f; t <= 1.0f; t += 0.1f)
    {
        math::Point2 point;
        bezierPoint(point, start, anchor, end, t);
        if (!first)
            length += pointDistance(previous.x, previous.y, point.x, point.y);
        previous = point;
        first = false;
    }
    return length;
}

math::Point2 RouteGraph::getLinkNormal(const PZLink& link, float t) const
{
    math::Point2 start, anchor, end, normal;
    if (getCurve(link, start, anchor, end))
        bezierNormal(normal, start, anchor, end, t);
    return normal;
}

float RouteGraph::getLinkParamAtDistance(const PZLink& link, float t, float distance, float offset) const
{
    math::Point2 start, anchor, end;
    if (!getCurve(link, start, anchor, end))
        return 1.0f;
    // The point at a parameter, moved along the curve's normal. On the outside of a bend this
    // shifted curve is longer, so the same distance advances the parameter less.
    auto shifted = [&](float at) {
        math::Point2 point;
        bezierPoint(point, start, anchor, end, at);
        math::Point2 normal;
        bezierNormal(normal, start, anchor, end, at);
        return math::Point2{point.x + normal.x * offset, point.y + normal.y * offset};
    };
    math::Point2 previous = shifted(t);
    float walked = 0.0f;
    // A distance of zero or less returns t unchanged. On a straight link of 100 pixels with a
    // central anchor, each step covers 0.1 pixel, so 10 pixels from t = 0.2 end near t = 0.3.
    while (walked < distance)
    {
        t += 0.001f;
        if (t > 1.0f)
            return 1.0f;
        const math::Point2 point = shifted(t);
        walked += pointDistance(previous.x, previous.y, point.x, point.y);
        previous = point;
    }
    return t;
}
}
