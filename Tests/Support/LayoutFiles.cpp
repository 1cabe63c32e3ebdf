/*
 * Writes a layout folder by growing the XML text layer by layer while saving an opaque grey PNG
 * for each, then saves the XML last.
 */
#include "Tests/Support/LayoutFiles.h"

#include "Tests/Support/ImageFiles.h"

namespace test
{
void WriteLayout(const TempFolder& root, const std::string& folder, const std::vector<LayoutLayer>& layers)
{
    std::string xml = "<Layers>";
    int position = 0;
    for (const LayoutLayer& layer : layers)
    {
        // The position advances even past an explicit index: indices -1, 7, -1 become 0, 7, 2.
        const int index = layer.index >= 0 ? layer.index : position;
        ++position;
        // Names are not escaped, so they must be free of XML's special characters.
        xml += "<Layer name=\"" + layer.name + "\" x=\"" + std::to_string(layer.x) + "\" y=\"" +
               std::to_string(layer.y) + "\" width=\"" + std::to_string(layer.width) + "\" height=\"" +
               std::to_string(layer.height) + "\" opacity=\"255\" ind=\"" + std::to_string(index) + "\"/>";
        const std::vector<uint32_t> pixels(static_cast<size_t>(layer.width * layer.height), 0xFF808080u);
        root.Write(folder + "/" + layer.name + ".png", EncodePng(layer.width, layer.height, pixels));
    }
    root.Write(folder + "/layers.xml", xml + "</Layers>");
}
}
