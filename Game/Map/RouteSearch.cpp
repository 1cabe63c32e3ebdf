/*
 * Finds the shortest way between two points by Dijkstra's algorithm. The constructor copies the
 * graph's neighbour ids into nodes, findPath spreads distances from the start, and nextNode picks
 * the node to settle next. Distances and visited marks stay in the nodes after a search, so each
 * findPath call needs a newly built RouteSearch.
 */
#include "Game/Map/RouteSearch.h"

#include <algorithm>

namespace zv
{
namespace
{
constexpr float kUnreached = 10000000.0f;
}

void MapExtractor::init(const RouteGraph& graph)
{
    nodes.clear();
    for (const auto& point : graph.points)
    {
        auto node = std::make_unique<DijkstraNode>();
        node->point = point.get();
        for (const PZPoint* neighbour : graph.getNeighbours(*point))
            node->neighbourIds.push_back(neighbour->id);
        nodes.push_back(std::move(node));
    }
}

RouteSearch::RouteSearch(const RouteGraph& graph) : mGraph(graph), mExtractor(std::make_unique<MapExtractor>())
{
    mExtractor->init(graph);
}

DijkstraNode* RouteSearch::findNode(int id)
{
    for (const auto& node : mExtractor->nodes)
        if (node->point->id == id)
            return node.get();
    return nullptr;
}

DijkstraNode* RouteSearch::nextNode()
{
    DijkstraNode* best = nullptr;
    // One above the unreached distance, so unreached nodes are picked as well; the strict
    // comparison below keeps the earlier node on a tie.
    float minimum = kUnreached + 1.0f;
    for (const auto& node : mExtractor->nodes)
    {
        if (!node->visited && node->distance < minimum)
        {
            minimum = node->distance;
            best = node.get();
        }
    }
    return best;
}

std::vector<int> RouteSearch::findPath(int start, int goal)
{
    DijkstraNode* current = findNode(start);
    DijkstraNode* goalNode = findNode(goal);
    if (!current || !goalNode)
        return {};
    current->distance = 0.0f;
    while (current)
    {
        current->visited = true;
        for (int id : current->neighbourIds)
        {
            DijkstraNode* neighbour = findNode(id);
            if (!neighbour || neighbour->visited)
                continue;
            const float weight = mGraph.getEdgeWeight(*current->point, *neighbour->point);
            // A node at 50 drops to 45 when reached through one at 30 over a link of 15. From an
            // unreached node the sum is never below 10000000, so parts cut off from the start get
            // no predecessor.
            if (neighbour->distance > current->distance + weight)
            {
                neighbour->previous = current;
                neighbour->distance = current->distance + weight;
            }
        }
        current = nextNode();
    }
    // The start has no predecessor either, so it is told apart here: start equal to goal gives a
    // path of one id.
    if (goalNode != findNode(start) && !goalNode->previous)
        return {};
    std::vector<int> path;
    for (const DijkstraNode* node = goalNode; node; node = node->previous)
        path.push_back(node->point->id);
    std::reverse(path.begin(), path.end());
    return path;
}
}
