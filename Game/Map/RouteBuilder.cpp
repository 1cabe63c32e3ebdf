/*
 * Joins the level's waves to its route graph and leaves the result in the route table. buildRoutes
 * takes the spawn and track pairs that readWaveTracks gathers, resolves each spawn id to a point,
 * has RouteSearch find the ids up to the goal, turns them into links and samples each link at the
 * wave's track. The graph has to be loaded first and must outlive the table's entries, which keep
 * raw pointers to its links.
 */
#include "Game/Map/RouteBuilder.h"

#include "Core/Base/Log.h"
#include "Game/Map/RouteGraph.h"
#include "Game/Map/RouteSearch.h"
#include "Game/Map/RouteTable.h"

#include <map>
#include <tinyxml2.h>

namespace zv
{
std::vector<WaveTrack> readWaveTracks(const tinyxml2::XMLElement& waves)
{
    std::vector<WaveTrack> tracks;
    for (const tinyxml2::XMLElement* wave = waves.FirstChildElement("wave"); wave; wave = wave->NextSiblingElement())
    {
        const int spawnId = wave->IntAttribute("spawn", 0);
        for (const tinyxml2::XMLElement* entry = wave->FirstChildElement(); entry; entry = entry->NextSiblingElement())
            tracks.push_back({spawnId, trackForY(entry->FloatAttribute("y", 0.0f))});
    }
    return tracks;
}

const PZPoint* resolveSpawnPoint(const RouteGraph& graph, int spawnId)
{
    return spawnId == -1 ? graph.findSpawnPoint() : findById(graph.points, spawnId);
}

std::vector<const PZLink*> linkChain(const RouteGraph& graph, const std::vector<int>& path)
{
    std::vector<const PZLink*> chain;
    // Starting at 1 lets an empty path, or one with a single id, give an empty chain.
    for (size_t i = 1; i < path.size(); ++i)
    {
        const PZLink* link = graph.findLink(path[i - 1], path[i]);
        if (!link)
            break;
        chain.push_back(link);
    }
    return chain;
}

void buildRoutes(const RouteGraph& graph, RouteTable& table, const std::vector<WaveTrack>& tracks)
{
    const PZPoint* goal = graph.findGoalPoint();
    if (!goal)
    {
        LW_LOG(L"level has no goal point: no routes.\n");
        return;
    }
    // Waves that share a spawn point share one search. An empty chain is kept too, so an
    // unreachable goal is logged once per spawn point.
    std::map<int, std::vector<const PZLink*>> chains; // by spawn point id
    for (const WaveTrack& wave : tracks)
    {
        const PZPoint* spawn = resolveSpawnPoint(graph, wave.spawnId);
        if (!spawn)
        {
            LW_LOG(L"wave spawn %d names no route point: no route.\n") << wave.spawnId;
            continue;
        }
        auto it = chains.find(spawn->id);
        if (it == chains.end())
        {
            const std::vector<int> path = RouteSearch(graph).findPath(spawn->id, goal->id);
            // A spawn point that is itself the goal gives a path of one id and no links, which is
            // no failure.
            if (path.size() < 2 && spawn != goal)
                LW_LOG(L"spawn point %d has no way to the goal %d.\n") << spawn->id << goal->id;
            it = chains.emplace(spawn->id, linkChain(graph, path)).first;
        }
        for (const PZLink* link : it->second)
        {
            RouteSamples samples;
            // Routes often overlap near the goal; a link and track already in the table are not
            // sampled again.
            if (!table.getRouteVariants(link, wave.track, samples))
                table.storeRouteVariants(link, wave.track, sampleLink(graph, *link, wave.track));
        }
    }
}
}
