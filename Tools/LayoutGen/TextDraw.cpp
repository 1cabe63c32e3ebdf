/*
 * Draws multi-line labels as glyph paths, shrinking all lines together when the widest is too wide
 * for the box. DrawLabel takes its font from one cache shared by the whole process, which opens
 * FreeType and each font file on first use and keeps them. The cache has no lock, so labels must
 * be drawn from one thread at a time. Callers should test a face name with IsKnownFace first,
 * because an unknown one makes the file lookup throw.
 */
#include "TextDraw.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <cairo-ft.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace layoutgen
{
namespace
{
constexpr const char* kFontFolder = "/usr/share/fonts/truetype/dejavu/";

const std::map<std::string, std::string>& FaceFiles()
{
    static const std::map<std::string, std::string> files = {
        {"sans", "DejaVuSans.ttf"},
        {"sans-bold", "DejaVuSans-Bold.ttf"},
        {"serif", "DejaVuSerif.ttf"},
        {"serif-bold", "DejaVuSerif-Bold.ttf"},
        {"condensed", "DejaVuSansCondensed.ttf"},
        {"condensed-bold", "DejaVuSansCondensed-Bold.ttf"},
        {"mono", "DejaVuSansMono.ttf"},
    };
    return files;
}

// The FreeType library and the faces opened so far; they live for the whole run.
class FaceCache
{
public:
    // The faces go before the library, because the FT_Done_Face callback set in Get needs the
    // library to be alive.
    ~FaceCache()
    {
        for (auto& [name, face] : mFaces)
            cairo_font_face_destroy(face);
        if (mLibrary)
            FT_Done_FreeType(mLibrary);
    }

    // The cache keeps the reference, so callers must not destroy the result. Failures are not
    // stored: a later call for the same name tries again.
    cairo_font_face_t* Get(const std::string& name)
    {
        auto found = mFaces.find(name);
        if (found != mFaces.end())
            return found->second;
        if (!mLibrary && FT_Init_FreeType(&mLibrary))
            return nullptr;
        FT_Face face = nullptr;
        const std::string path = kFontFolder + FaceFiles().at(name);
        if (FT_New_Face(mLibrary, path.c_str(), 0, &face))
            return nullptr;
        cairo_font_face_t* cairoFace = cairo_ft_font_face_create_for_ft_face(face, 0);
        // Cairo releases the FreeType face with its own face.
        static cairo_user_data_key_t key;
        // Cairo identifies user data by the address of the key, which is why the key is static.
        cairo_font_face_set_user_data(cairoFace, &key, face, [](void* f) { FT_Done_Face(static_cast<FT_Face>(f)); });
        mFaces[name] = cairoFace;
        return cairoFace;
    }

private:
    FT_Library mLibrary = nullptr;
    std::map<std::string, cairo_font_face_t*> mFaces;
};

FaceCache& Faces()
{
    static FaceCache cache;
    return cache;
}

std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < text.size(); ++i)
    {
        // The bound check keeps a lone backslash at the end as text. Empty text still gives one
        // empty line.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n')
        {
            lines.emplace_back();
            ++i;
        }
        else
            lines.back() += text[i];
    }
    return lines;
}

void SetSource(cairo_t* cr, const Colour& c)
{
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}
}

bool IsKnownFace(const std::string& face)
{
    return FaceFiles().count(face) != 0;
}

LabelResult DrawLabel(cairo_t* cr, const std::string& text, const Box& box, const LabelStyle& style)
{
    cairo_font_face_t* face = Faces().Get(style.face);
    if (!face)
        return LabelResult::NoFace;
    cairo_save(cr);
    cairo_set_font_face(cr, face);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    // Unrounded metrics let text widths grow in proportion to the size, which the single shrinking
    // step below relies on.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);

    const std::vector<std::string> lines = SplitLines(text);
    // The margin applies to each side; an outline needs more because half of its stroke lies
    // outside the glyph.
    const double margin = style.outlined ? 4 : 2;
    double size = style.size;
    // One size for every line: the largest at which the widest line fits.
    cairo_set_font_size(cr, size);
    double widest = 0;
    for (const std::string& line : lines)
    {
        cairo_text_extents_t extents;
        cairo_text_extents(cr, line.c_str(), &extents);
        widest = std::max(widest, extents.x_advance);
    }
    // With an outlined label in a box 100 wide, 92 remain: a widest line of 115 at size 24 gives
    // 24 * 92 / 115 = 19.2.
    if (widest > box.width - 2 * margin)
        size *= (box.width - 2 * margin) / widest;
    // This also turns down a style whose own size is below the minimum, even if the text would
    // fit. Nothing has been drawn yet, but the saved state must still be restored.
    if (size < kSmallestTextSize)
    {
        cairo_restore(cr);
        return LabelResult::TooLong;
    }
    cairo_set_font_size(cr, size);
    cairo_font_extents_t font;
    cairo_font_extents(cr, &font);
    const double lineHeight = font.ascent + font.descent;
    // Centres the block of lines, then steps down to the first baseline. Height 60 with two lines
    // of ascent 20 and descent 5 gives baselines 25 and 50 below the top of the box.
    double baseline = box.y + (box.height - lineHeight * lines.size()) / 2 + font.ascent;
    for (const std::string& line : lines)
    {
        cairo_text_extents_t extents;
        cairo_text_extents(cr, line.c_str(), &extents);
        double x = box.x + margin;
        if (style.align == Align::Centre)
            x = box.x + (box.width - extents.x_advance) / 2;
        else if (style.align == Align::Right)
            x = box.x + box.width - margin - extents.x_advance;
        cairo_new_path(cr);
        cairo_move_to(cr, x, baseline);
        cairo_text_path(cr, line.c_str());
        if (style.outlined)
        {
            SetSource(cr, style.outline);
            cairo_set_line_width(cr, std::max(2.0, size / 10));
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            // The path is kept for the fill, which then covers the inner half of the stroke. At
            // size 24 the stroke is 2.4 wide, so 1.2 stays visible around the glyph.
            cairo_stroke_preserve(cr);
        }
        SetSource(cr, style.colour);
        cairo_fill(cr);
        baseline += lineHeight;
    }
    cairo_restore(cr);
    return LabelResult::Drawn;
}
}
