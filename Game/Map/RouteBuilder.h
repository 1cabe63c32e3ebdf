#pragma once

// Fills a level's route table: the shortest path from every spawn point
// that a wave names to the goal, and every link of it sampled at every
// track that the wave's entries walk.

#include <vector>

namespace tinyxml2
{
class XMLElement;
}

namespace zv
{
class RouteGraph;
class RouteTable;
struct PZLink;
struct PZPoint;

// One walker a wave will send: its spawn point id (-1: the level's spawn
// point) and its track.
struct WaveTrack
{
    int spawnId = 0;
    int track = 0;
};

// The spawn and track of every entry of every wave of a `waves` element:
// the first child named `wave` and every element after it is a wave, each
// of its children an entry.
std::vector<WaveTrack> readWaveTracks(const tinyxml2::XMLElement& waves);

// The point a wave's spawn id names: -1 is the level's spawn point. Null
// when it names none.
const PZPoint* resolveSpawnPoint(const RouteGraph& graph, int spawnId);

// The links joining consecutive ids of a path (the first link in link
// order for each pair); a pair without a link ends the chain.
std::vector<const PZLink*> linkChain(const RouteGraph& graph, const std::vector<int>& path);

// Samples, for every wave track, each link of the path from its spawn point
// to the goal (RouteGraph::findGoalPoint, the goal the spawned walkers use)
// that has no samples for that track yet. Logs spawn ids that name no point
// and spawns without a way to the goal.
void buildRoutes(const RouteGraph& graph, RouteTable& table, const std::vector<WaveTrack>& tracks);
}
