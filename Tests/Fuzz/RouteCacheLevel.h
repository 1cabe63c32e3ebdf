#pragma once

// The route graph the route cache target reads its caches against, shared
// with the seed writer so the seeds fit it: three points joined by three
// links (one of them back to its own start).

#include "Game/Map/RouteGraph.h"

#include <tinyxml2.h>

namespace fuzz
{
inline void LoadRouteCacheGraph(zv::RouteGraph& graph)
{
    static const char kLevel[] = "<map><points>"
                                 "<point id='1' x='0' y='150'><param name='spawn' value='1'/></point>"
                                 "<point id='2' x='365' y='250'/>"
                                 "<point id='3' x='1024' y='440'><param name='goal' value='1'/></point>"
                                 "</points><links>"
                                 "<link sid='1' eid='2' anchor_x='260' anchor_y='170'/>"
                                 "<link sid='2' eid='3' anchor_x='600' anchor_y='520'/>"
                                 "<link sid='3' eid='3' anchor_x='900' anchor_y='300'/>"
                                 "</links></map>";
    tinyxml2::XMLDocument document;
    document.Parse(kLevel);
    const tinyxml2::XMLElement* map = document.RootElement();
    graph.loadPointList(*map->FirstChildElement("points"), 1.0f);
    graph.loadLinkList(*map->FirstChildElement("links"), 1.0f);
}
}
