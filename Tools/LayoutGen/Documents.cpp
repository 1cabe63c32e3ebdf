// Sections: reading sprite sources; reading layouts; reading level pictures; writing.

#include "Documents.h"

#include "Atlas.h"
#include "PngFile.h"
#include "Shapes.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <memory>
#include <set>
#include <sstream>

namespace layoutgen
{
namespace
{
// Lower-case relative paths; a leading '^' marks a layer drawn over the walkers.
bool IsValidName(std::string name)
{
    // A lone '^' is not stripped and fails the character test below, so the mark needs a name
    // after it.
    if (name.size() > 1 && name.front() == '^')
        name.erase(0, 1);
    if (name.empty() || name.front() == '/' || name.back() == '/' || name.find("//") != std::string::npos)
        return false;
    // Names become parts of output paths, and a parent step would lead out of the output root.
    if (name == ".." || name.find("../") != std::string::npos || name.find("/..") != std::string::npos)
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '/' || c == '.';
    });
}

// A layer's folders are lower case (the game lists them so); its own name
// may hold capitals, as the screens' text slots ("text/bestScore") do.
bool IsValidLayerName(const std::string& name)
{
    // Only the part after the last '/' is folded before the common check: "text/bestScore" passes
    // as "text/bestscore", while "Text/score" keeps its capital and fails.
    std::string folded = name;
    const size_t nameStart = folded.rfind('/') == std::string::npos ? 0 : folded.rfind('/') + 1;
    std::transform(folded.begin() + static_cast<std::ptrdiff_t>(nameStart), folded.end(),
                   folded.begin() + static_cast<std::ptrdiff_t>(nameStart),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return IsValidName(folded);
}

// Pads with zeros to two digits, or three for more than 100 frames, so that names sort in frame
// order: frame 7 is "07" of 12 and "007" of 101. A longer number stays whole.
std::string FrameName(int frame, int frames)
{
    std::string digits = std::to_string(frame);
    const size_t width = frames > 100 ? 3 : 2;
    return std::string(width > digits.size() ? width - digits.size() : 0, '0') + digits;
}

// Fails on a fraction instead of rounding it, so a box of 10.5 is reported at its line and not
// moved silently.
int WholeNumber(double value, const Statement& at)
{
    if (value != std::floor(value))
        at.Fail("a layer box is in whole pixels");
    return static_cast<int>(value);
}
}

// Finds the document of a path or starts it. A layered document may be opened again by a later
// line, which adds to it; a flat image may not, nor may a path change from one kind to the other.
Document& Documents::Open(const Statement& line, bool flat)
{
    const std::string& path = line.Word(0, "a path");
    if (!IsValidName(path))
        line.Fail("'" + path + "' is not a lower-case relative path");
    Document& document = mDocuments[path];
    // A valid path is not empty, so an empty one marks the entry that the lookup has just created.
    if (document.path.empty())
    {
        document.path = path;
        document.flat = flat;
    }
    else if (flat || document.flat)
        line.Fail("'" + path + "' is already a document; an image is written once");
    // The choice may be left out or repeated on later lines of the same document, but not
    // contradicted.
    if (!flat && line.Has("atlas"))
    {
        const bool atlas = line.Flag("atlas", false);
        if (document.atlasGiven && document.atlas != atlas)
            line.Fail("'" + path + "' was given the other atlas choice before");
        document.atlasGiven = true;
        document.atlas = atlas;
    }
    return document;
}

// The single way into a document's layers, so the name rules hold for all of them. The push can
// move the layers already there, which makes pointers to them invalid.
void Documents::AddLayer(Document& document, Layer layer, const Statement& at)
{
    if (!IsValidLayerName(layer.name))
        at.Fail("'" + layer.name + "' is not a layer name with lower-case folders");
    // Without an atlas the layer name is also the file name, so a second layer of that name would
    // overwrite the first picture.
    for (const Layer& other : document.layers)
        if (other.name == layer.name)
            at.Fail("layer '" + layer.name + "' is already in '" + document.path + "'");
    document.layers.push_back(std::move(layer));
}

// ---- Reading sprite sources ------------------------------------------------

void Documents::AddSetLayers(Document& document, size_t index, const Statement& at)
{
    // Turns a finished set into layers: one per frame of each state, then the marker points its
    // kind needs. Nothing is drawn yet; a layer notes the set, state and frame from which Paint
    // draws it later.
    const SpriteSet& set = mSets[index];
    // A marker is a layer of one pixel whose position is the information. lround takes the point
    // to the nearest pixel, so 12.5 becomes 13.
    auto marker = [&](const std::string& name, const Point& p) {
        Layer layer;
        layer.name = name;
        layer.x = static_cast<int>(std::lround(p.x));
        layer.y = static_cast<int>(std::lround(p.y));
        layer.width = layer.height = 1;
        // The number of layers so far, so the numbering runs on across the sets of one document.
        layer.index = static_cast<int>(document.layers.size());
        layer.paint = Layer::Paint::Point;
        AddLayer(document, layer, at);
    };
    for (const SpriteState& state : set.states)
        for (int frame = 0; frame < state.frames; ++frame)
        {
            Layer layer;
            layer.name = set.Folder(state.name) + FrameName(frame, state.frames);
            layer.width = set.width;
            layer.height = set.height;
            layer.index = static_cast<int>(document.layers.size());
            layer.paint = Layer::Paint::Frame;
            layer.set = index;
            layer.state = state.name;
            layer.frame = frame;
            AddLayer(document, layer, at);
        }
    // Walkers and flyers get a pivot marker, unless the set has the unnamed state.
    if (set.kind == SpriteKind::Walker || set.kind == SpriteKind::Flyer)
    {
        if (!set.FindState(""))
            marker(set.Folder("") + "pivot", PivotPoint(set));
    }
    else if (set.kind == SpriteKind::Tower)
    {
        marker(set.Folder("base_point") + "00", BasePoint(set));
        // One marker per muzzle, numbered like frames: two muzzles give "00" and "01".
        const std::vector<Point> muzzles = MuzzlePoints(set);
        for (size_t i = 0; i < muzzles.size(); ++i)
            marker(set.Folder("s_point") + FrameName(static_cast<int>(i), static_cast<int>(muzzles.size())), muzzles[i]);
    }
    else if (!set.FindState("s_point"))
    {
        // The game anchors an effect or a drop at its set's first "s_point"
        // (at a fixed point when there is none): the centre, where it stands.
        marker(set.Folder("s_point") + "00", Point{set.width / 2.0, set.height / 2.0});
    }
}

// Reads the lines as a small state machine: a document, its sets, and the states of each set. A
// set's layers can be made only when its states are complete, which shows at the next 'set' or
// 'document' line or at the end.
void Documents::ReadSprites(const std::vector<Statement>& statements)
{
    Document* document = nullptr;
    // Marks the set that still takes states, and is the line blamed when its layers cannot be
    // added.
    const Statement* setLine = nullptr;
    // Works on the last set and the current document, so it has to run before either is replaced.
    // Calling it with no open set does nothing.
    auto finishSet = [&]() {
        if (setLine)
            AddSetLayers(*document, mSets.size() - 1, *setLine);
        setLine = nullptr;
    };
    for (const Statement& line : statements)
    {
        if (line.keyword == "document")
        {
            finishSet();
            line.ExpectWords(1);
            document = &Open(line, false);
            document->holdsSprites = true;
            line.CheckAllRead();
        }
        else if (line.keyword == "set")
        {
            finishSet();
            if (!document)
                line.Fail("a set comes after its 'document'");
            SpriteSet set = ReadSpriteSet(line, document->path, mPalette);
            // "." stands for the unnamed set in lookups, here as in the layouts.
            if (FindSpriteSet(mSets, set.document, set.name.empty() ? "." : set.name))
                line.Fail("set '" + line.words[0] + "' is already in '" + document->path + "'");
            mSets.push_back(std::move(set));
            setLine = &line;
        }
        else if (line.keyword == "state")
        {
            if (!setLine)
                line.Fail("a state comes after its 'set'");
            mSets.back().states.push_back(ReadSpriteState(line, mSets.back()));
        }
        else
            line.Fail("a sprite source holds 'document', 'set' and 'state' lines, not '" + line.keyword + "'");
    }
    // The last set has no line after it that would finish it.
    finishSet();
}

// ---- Reading layouts -------------------------------------------------------

void Documents::ReadLayout(const std::vector<Statement>& statements)
{
    // Sequences look up their sprite set at once, so the sprite sources must have been read before
    // the layouts that use them.
    Document* document = nullptr;
    Layer* layer = nullptr; // the one that takes shape lines
    for (const Statement& line : statements)
    {
        if (line.keyword == "document" || line.keyword == "image")
        {
            const bool flat = line.keyword == "image";
            line.ExpectWords(flat ? 2 : 1);
            document = &Open(line, flat);
            layer = nullptr;
            if (flat)
            {
                // A flat image is a document with a single layer of the full size, so shape lines
                // and Paint treat it like any other layer.
                Layer canvas;
                canvas.name = "image";
                line.ParseSize(line.Word(1, "a size WxH"), canvas.width, canvas.height);
                AddLayer(*document, canvas, line);
                layer = &document->layers.back();
            }
            line.CheckAllRead();
        }
        else if (line.keyword == "layer" || line.keyword == "sequence" || line.keyword == "place")
        {
            if (!document || document->flat)
                line.Fail("a " + line.keyword + " comes after its 'document'");
            line.ExpectWords(2);
            Layer base;
            base.name = line.Word(0, "a name");
            const Box box = line.ParseBox(line.Word(1, "a box x,y,w,h"));
            base.x = WholeNumber(box.x, line);
            base.y = WholeNumber(box.y, line);
            base.width = WholeNumber(box.width, line);
            base.height = WholeNumber(box.height, line);
            base.opacity = line.Integer("opacity", 255);
            if (base.opacity < 0 || base.opacity > 255)
                line.Fail("'opacity' is between 0 and 255");
            // -1 means that no index was given; the test with Has keeps a written ind=-1 from
            // passing as that.
            const int given = line.Integer("ind", -1);
            if (line.Has("ind") && given < 0)
                line.Fail("'ind' is 0 or more");
            // Reset before layers are added, since adding can move them in memory. It also makes
            // shape lines after a 'place' or a 'sequence' an error.
            layer = nullptr;
            if (line.keyword == "layer" || line.keyword == "place")
            {
                base.index = given >= 0 ? given : static_cast<int>(document->layers.size());
                // A place is listed in layers.xml with its box but gets no picture.
                if (line.keyword == "place")
                    base.paint = Layer::Paint::None;
                AddLayer(*document, base, line);
                // A place takes no shape lines.
                if (line.keyword == "layer")
                    layer = &document->layers.back();
            }
            else
            {
                const std::string docName = line.Text("doc", ""), setName = line.Text("set", ".");
                const SpriteSet* set = FindSpriteSet(mSets, docName, setName);
                if (!set)
                    line.Fail("no sprite set '" + setName + "' in document '" + docName + "'");
                const std::string stateName = line.Text("state", ".");
                const SpriteState* state = set->FindState(stateName == "." ? "" : stateName);
                if (!state)
                    line.Fail("no state '" + stateName + "' in that set");
                // Each frame becomes a layer with the same box, named like "walk/00". A given
                // index is shared by all frames; otherwise they count on from the number of
                // layers, so after 5 layers they get 5, 6, 7.
                for (int frame = 0; frame < state->frames; ++frame)
                {
                    Layer layerOfFrame = base;
                    layerOfFrame.name = base.name + "/" + FrameName(frame, state->frames);
                    layerOfFrame.index = (given >= 0 ? given : static_cast<int>(document->layers.size()));
                    layerOfFrame.paint = Layer::Paint::Frame;
                    // Kept as an index and not as a pointer, because the sets move in memory when
                    // more are added.
                    layerOfFrame.set = static_cast<size_t>(set - mSets.data());
                    layerOfFrame.state = state->name;
                    layerOfFrame.frame = frame;
                    AddLayer(*document, layerOfFrame, line);
                }
            }
            line.CheckAllRead();
        }
        else if (IsShape(line.keyword))
        {
            if (!layer)
                line.Fail("a shape comes after its 'layer' or 'image'");
            // Only the address of the line is kept, and Paint reads it during Write. The caller's
            // statements must stay alive and in place until then.
            layer->shapes.push_back(&line);
        }
        else
            line.Fail("unknown keyword '" + line.keyword + "'");
    }
}

// ---- Reading level pictures --------------------------------------------------

void Documents::ReadLevels(const std::vector<Statement>& statements, const std::filesystem::path& sourceFolder)
{
    // Each line makes one document: a layer per decoration and the ground behind them, all
    // pointing back to the level by index.
    for (const Statement& line : statements)
    {
        if (line.keyword != "level")
            line.Fail("a level source holds 'level' lines, not '" + line.keyword + "'");
        mLevels.push_back(ReadLevelPicture(line, sourceFolder, mPalette));
        const LevelPicture& level = mLevels.back();
        // Open takes the path from the first word, so it gets a copy of the line with the level's
        // document name as its only word.
        Statement at = line;
        at.words = {level.document};
        Document& document = Open(at, false);
        // Open lets a layered document be continued, but a level needs one of its own, so existing
        // layers are an error.
        if (!document.layers.empty())
            line.Fail("'" + level.document + "' is already a document");
        // The ground has the highest index: the battlefield draws it first.
        const int decorations = static_cast<int>(level.decorations.size());
        // Counted apart by kind: tree, rock, tree gives tree_00, rock_00, tree_01. What is not a
        // rock counts with the trees.
        int trees = 0, rocks = 0;
        for (int i = 0; i < decorations; ++i)
        {
            const Decoration& d = level.decorations[static_cast<size_t>(i)];
            int& count = d.kind == "rock" ? rocks : trees;
            Layer layer;
            layer.name = (d.over ? "^" : "") + d.kind + "_" + FrameName(count++, 0);
            layer.x = d.x;
            layer.y = d.y;
            layer.width = layer.height = d.size;
            layer.index = i;
            layer.paint = Layer::Paint::Level;
            layer.level = mLevels.size() - 1;
            layer.decoration = i;
            AddLayer(document, layer, line);
        }
        Layer ground;
        ground.name = "ground";
        ground.width = 1024;
        ground.height = 768;
        // One past the last decoration: five decorations take 0 to 4 and the ground 5.
        ground.index = decorations;
        ground.paint = Layer::Paint::Level;
        ground.level = mLevels.size() - 1;
        AddLayer(document, ground, line);
    }
}

// ---- Writing ----------------------------------------------------------------

namespace
{
// The surface is released by the deleter stored with it. Cairo starts an ARGB32 image fully clear,
// so what is not painted stays transparent.
Surface NewSurface(int width, int height)
{
    return Surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height), &cairo_surface_destroy);
}

std::string LayersXml(const Document& document, const AtlasLayout* atlas)
{
    std::ostringstream xml;
    // Coordinates are multiples of at most 1/2048 and need up to 11 digits, as in 2047/2048 =
    // 0.99951171875. The default of 6 digits would round them.
    xml << std::setprecision(12);
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Layers>\n";
    for (size_t i = 0; i < document.layers.size(); ++i)
    {
        const Layer& l = document.layers[i];
        // The name goes in unescaped: AddLayer has let through only letters, digits and a few
        // signs that mean nothing in XML.
        xml << "  <Layer name=\"" << l.name << "\" x=\"" << l.x << "\" y=\"" << l.y << "\" width=\"" << l.width
            << "\" height=\"" << l.height << "\" opacity=\"" << l.opacity << "\" ind=\"" << l.index << "\"";
        if (atlas)
        {
            // Texture coordinates with v growing upward, as the reader takes them.
            const AtlasPlacement& at = atlas->placements[i];
            // On a 128 x 64 page, a 16 x 16 layer at 2,2 gets tu 0.015625 to 0.140625 and tv
            // 0.71875 to 0.96875; tv1 belongs to its bottom edge.
            const Size& page = atlas->pages[static_cast<size_t>(at.page)];
            const double w = page.width, h = page.height;
            xml << " atlas=\"atlas" << at.page << ".png\" tu1=\"" << at.x / w << "\" tv1=\"" << 1 - (at.y + l.height) / h
                << "\" tu2=\"" << (at.x + l.width) / w << "\" tv2=\"" << 1 - at.y / h << "\"";
        }
        xml << "/>\n";
    }
    xml << "</Layers>\n";
    return xml.str();
}

void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
    // Closing before the test brings out write errors that buffering would hide.
    out.close();
    if (!out)
        throw SourceError("cannot write " + path);
}

void WritePicture(cairo_surface_t* surface, const std::string& root, const std::string& file,
                  std::vector<std::string>& written)
{
    // Layer names can hold folders, so each picture makes its own. A failure here is reported by
    // the write that follows.
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(root + "/" + file).parent_path(), error);
    if (!WritePng(surface, root + "/" + file))
        throw SourceError("cannot write " + root + "/" + file);
    // Recorded relative to the root, and only once the file has been written.
    written.push_back(file);
}
}

// Draws a layer on a surface of its own size with the origin at its top left corner. The layer's x
// and y are not used here; they go to layers.xml.
Surface Documents::Paint(const Layer& layer) const
{
    Surface surface = NewSurface(layer.width, layer.height);
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> owner(cairo_create(surface.get()), &cairo_destroy);
    cairo_t* cr = owner.get();
    if (layer.paint == Layer::Paint::Point)
    {
        cairo_set_source_rgba(cr, 1, 1, 1, 1);
        cairo_paint(cr);
    }
    else if (layer.paint == Layer::Paint::Frame)
    {
        const SpriteSet& set = mSets[layer.set];
        // The smaller ratio keeps the proportions, and the rest is split evenly: a 40 x 40 set in
        // a 100 x 60 box is scaled by 1.5 and moved 20 to the right.
        const double scale = std::min(double(layer.width) / set.width, double(layer.height) / set.height);
        // The shift comes before the scaling so that it counts in pixels of the layer, not of the
        // sprite.
        cairo_translate(cr, (layer.width - set.width * scale) / 2, (layer.height - set.height * scale) / 2);
        cairo_scale(cr, scale, scale);
        DrawSpriteFrame(cr, set, *set.FindState(layer.state), layer.frame);
    }
    else if (layer.paint == Layer::Paint::Level)
    {
        const LevelPicture& level = mLevels[layer.level];
        // A negative decoration number stands for the level's ground.
        if (layer.decoration < 0)
            DrawLevelGround(cr, level, layer.width, layer.height);
        else
            DrawDecoration(cr, level, level.decorations[static_cast<size_t>(layer.decoration)]);
    }
    else
    {
        // Shapes are drawn in the order of their lines, later ones over earlier ones. A layer
        // without shapes stays clear.
        const ShapeContext context{mPalette, mSets};
        for (const Statement* shape : layer.shapes)
            DrawShape(cr, *shape, context, layer.width, layer.height);
    }
    return surface;
}

// Writes each document in one of three forms: a single PNG, a PNG per layer with layers.xml, or
// atlas pages with layers.xml. Returns the files relative to the root and throws at the first one
// that fails.
std::vector<std::string> Documents::Write(const std::string& root) const
{
    std::vector<std::string> written;
    for (const auto& [path, document] : mDocuments)
    {
        if (document.flat)
        {
            WritePicture(Paint(document.layers.front()).get(), root, path + ".png", written);
            continue;
        }
        // The atlas path below paints every layer onto a page, and a place has no picture to put
        // there.
        const bool hasPlaces = std::any_of(document.layers.begin(), document.layers.end(),
                                           [](const Layer& layer) { return layer.paint == Layer::Paint::None; });
        if (hasPlaces && document.UsesAtlas())
            throw SourceError("'" + path + "' has places, which an atlas cannot hold; give it atlas=no");
        if (!document.UsesAtlas())
        {
            for (const Layer& layer : document.layers)
                if (layer.paint != Layer::Paint::None)
                    WritePicture(Paint(layer).get(), root, path + "/" + layer.name + ".png", written);
            WriteText(root + "/" + path + "/layers.xml", LayersXml(document, nullptr));
            written.push_back(path + "/layers.xml");
            continue;
        }
        // Sizes are gathered in layer order, so placement i belongs to layer i, both here and in
        // LayersXml.
        std::vector<Size> sizes;
        for (const Layer& layer : document.layers)
            sizes.push_back({layer.width, layer.height});
        AtlasLayout atlas;
        if (!PackAtlas(sizes, atlas))
            throw SourceError("a picture of '" + path + "' is larger than an atlas page; give it atlas=no");
        std::vector<Surface> pages;
        std::vector<std::unique_ptr<cairo_t, decltype(&cairo_destroy)>> painters;
        for (const Size& page : atlas.pages)
        {
            pages.push_back(NewSurface(page.width, page.height));
            painters.emplace_back(cairo_create(pages.back().get()), &cairo_destroy);
        }
        for (size_t i = 0; i < document.layers.size(); ++i)
        {
            const AtlasPlacement& at = atlas.placements[i];
            cairo_t* cr = painters[static_cast<size_t>(at.page)].get();
            // Cairo keeps its own reference to the source, so the temporary surface may go at
            // once. Outside the picture the source is clear and leaves the rest of the page as it
            // was.
            cairo_set_source_surface(cr, Paint(document.layers[i]).get(), at.x, at.y);
            cairo_paint(cr);
        }
        // The drawing contexts are released first, so that the pages are complete before they are
        // encoded.
        painters.clear();
        for (size_t page = 0; page < pages.size(); ++page)
            WritePicture(pages[page].get(), root, path + "/atlas" + std::to_string(page) + ".png", written);
        WriteText(root + "/" + path + "/layers.xml", LayersXml(document, &atlas));
        written.push_back(path + "/layers.xml");
    }
    return written;
}
}
