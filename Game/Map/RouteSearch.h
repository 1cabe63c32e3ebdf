#pragma once

// Shortest paths over a level's route graph (Dijkstra over straight
// distances between linked points). A fresh node list is built for every
// search; ties go to the point that comes first in the level file.

#include "Game/Map/RouteGraph.h"

#include <memory>
#include <vector>

namespace zv
{
struct DijkstraNode
{
    const PZPoint* point = nullptr;
    DijkstraNode* previous = nullptr;
    float distance = 10000000.0f;
    bool visited = false;
    std::vector<int> neighbourIds;
};

class DijkstraDataExtractor
{
public:
    std::vector<std::unique_ptr<DijkstraNode>> nodes; // point order
};

class MapExtractor : public DijkstraDataExtractor
{
public:
    virtual ~MapExtractor() = default;
    // One unvisited node per point, at distance 10000000, with its neighbours' ids.
    virtual void init(const RouteGraph& graph);
};

class RouteSearch
{
public:
    explicit RouteSearch(const RouteGraph& graph);

    // The point ids from start to goal, start first; empty when either is
    // not in the graph or the goal cannot be reached.
    std::vector<int> findPath(int start, int goal);
    // The first unvisited node with the smallest distance (unreached nodes
    // too), or null when every node is visited.
    DijkstraNode* nextNode();

private:
    DijkstraNode* findNode(int id);

    const RouteGraph& mGraph;
    std::unique_ptr<MapExtractor> mExtractor;
};
}
