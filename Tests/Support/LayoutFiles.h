#pragma once

// Small layout folders ("layers.xml" and one PNG per layer) written by the
// tests that load sprite sets and layouts.

#include "Tests/Support/TempFolder.h"

#include <string>
#include <vector>

namespace test
{
struct LayoutLayer
{
    std::string name; // may hold '/' for sub-folders
    int x = 0;
    int y = 0;
    int width = 2;
    int height = 2;
    int index = -1; // the layer's "ind"; -1: its place in the list
};

// Writes folder/layers.xml and folder/<name>.png for every layer, the
// layers' indices in list order unless a layer gives its own.
void WriteLayout(const TempFolder& root, const std::string& folder, const std::vector<LayoutLayer>& layers);
}
