#pragma once

// The documents LayoutGen writes, built from the statements of the sources:
// layer documents (a folder with "layers.xml" and one PNG per layer) from
// layouts and sprite sets, and flat pictures from "image" blocks.

#include "LevelPictures.h"
#include "Palette.h"
#include "Source.h"
#include "Sprites.h"

#include <cairo.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace layoutgen
{
struct Layer
{
    enum class Paint
    {
        Shapes, // the layout's shape lines
        Frame,  // one frame of a sprite state, fitted into the layer
        Point,  // a one-pixel marker whose position the game reads
        Level,  // a level picture's ground or one of its decorations
        None    // a place: a box the game fills itself, with no picture file
    };

    std::string name;
    int x = 0, y = 0, width = 0, height = 0;
    int opacity = 255;
    int index = 0;
    Paint paint = Paint::Shapes;
    std::vector<const Statement*> shapes;
    size_t set = 0; // index into the sprite sets
    std::string state;
    int frame = 0;
    size_t level = 0;     // index into the level pictures
    int decoration = -1;  // -1 the ground, else index into the level's decorations
};

struct Document
{
    std::string path;
    bool flat = false; // one picture <path>.png instead of a folder
    // Pictures packed into atlas pages: as given on a "document" line, else
    // for documents that hold sprite sets.
    bool atlasGiven = false, atlas = false, holdsSprites = false;
    std::vector<Layer> layers;

    bool UsesAtlas() const { return atlasGiven ? atlas : holdsSprites; }
};

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

class Documents
{
public:
    explicit Documents(const Palette& palette) : mPalette(palette) {}

    // The statements must outlive this object (shape lines are drawn from them).
    void ReadSprites(const std::vector<Statement>& statements);
    void ReadLayout(const std::vector<Statement>& statements);
    // Level lines; their level files are named relative to sourceFolder.
    void ReadLevels(const std::vector<Statement>& statements, const std::filesystem::path& sourceFolder);

    // Writes every document under root; returns the written files relative
    // to root, in writing order. Drawing faults throw SourceError.
    std::vector<std::string> Write(const std::string& root) const;

    const std::map<std::string, Document>& All() const { return mDocuments; }

private:
    Document& Open(const Statement& line, bool flat);
    void AddLayer(Document& document, Layer layer, const Statement& at);
    void AddSetLayers(Document& document, size_t set, const Statement& at);
    // The layer's picture, drawn.
    Surface Paint(const Layer& layer) const;

    const Palette& mPalette;
    std::vector<SpriteSet> mSets;
    std::vector<LevelPicture> mLevels;
    std::map<std::string, Document> mDocuments;
};
}
