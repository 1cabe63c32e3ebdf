/*
 * Loads a bitmap font from its XML description and page images, then measures text or draws it as
 * textured quads. DoLoad reads the file and hands it to Parse, whose section parsers fill the
 * metrics, the page slots, the glyph table and the kerning in that order. DrawText lays the text
 * out from the glyph table, and DrawLayout turns the layout into batches of quads, page by page.
 * The font scale and content scale are taken before any section is parsed, because the stored
 * glyph measures are already multiplied by them. With the standard LoadPage, the renderer has to
 * be set before loading.
 */
#include "Core/Render/BMFont.h"

#include "Core/App/Application.h"
#include "Core/Base/Log.h"
#include "Core/Base/Path.h"
#include "Core/Base/Stream.h"
#include "Core/Base/TextEncoding.h"
#include "Core/Base/Tokenizer.h"
#include "Core/File/FileInfo.h"
#include "Core/File/FileManager.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Image.h"
#include "Core/Render/Render.h"
#include "Core/Render/VertexFormat.h"
#include "Core/Resource/ResourceManager.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

using tinyxml2::XMLElement;

namespace render
{
namespace
{
// More pages than this is a damaged count, not a font.
constexpr int kMaxPages = 256;

// Without an application object the scale is 1, so a font can also be parsed and measured on its
// own.
float ContentScale()
{
    app::Application* application = app::Application::Existing();
    return application ? application->GetFontContentScale() : 1.0f;
}

// False covers both an absent attribute and one that does not convert; out then keeps its old
// value. The integer and boolean readers behave the same way.
bool ReadFloat(const XMLElement& e, const char* name, float& out)
{
    return e.QueryFloatAttribute(name, &out) == tinyxml2::XML_SUCCESS;
}

bool ReadInt(const XMLElement& e, const char* name, int& out)
{
    return e.QueryIntAttribute(name, &out) == tinyxml2::XML_SUCCESS;
}

bool ReadBool(const XMLElement& e, const char* name, bool& out)
{
    return e.QueryBoolAttribute(name, &out) == tinyxml2::XML_SUCCESS;
}

bool ReadString(const XMLElement& e, const char* name, std::string& out)
{
    const char* value = e.Attribute(name);
    if (!value)
        return false;
    out = value;
    return true;
}

// "a,b,c": exactly count numbers separated by ','.
template <class T>
bool ReadList(const XMLElement& e, const char* name, T* out, int count)
{
    std::string text;
    if (!ReadString(e, name, text))
        return false;
    base::Tokenizer tokens(text, ',', false);
    std::string token;
    for (int i = 0; i < count; ++i)
    {
        // The test for an empty token is needed because strtod reads an empty string as 0 and
        // stops at its end, so "1,,3" would otherwise pass as 1, 0, 3.
        if (!tokens.NextToken(&token) || token.empty())
            return false;
        char* end = nullptr;
        double value = std::strtod(token.c_str(), &end);
        // Anything left after the number refuses the list: "3px" stops at 'p'. Elements before the
        // bad one have already been written to out.
        if (*end != '\0')
            return false;
        out[i] = static_cast<T>(value);
    }
    return !tokens.NextToken(nullptr);
}

std::wstring Wide(const char* text)
{
    return base::ToWide(text, base::TextEncoding::Utf8);
}

// The glyph table is keyed by 16-bit codes: a wider id would wrap onto
// another character.
bool IsCode16(int id)
{
    return id >= 0 && id <= 0xFFFF;
}
}

BMFont::~BMFont()
{
    // A font whose load failed half-way is not loaded, yet may hold pages.
    DeletePages();
}

LWResultEnum BMFont::Release()
{
    return resource::ResourceManager::Instance()->Release<BMFont>(this);
}

bool BMFont::HasGlyph(wchar_t c) const
{
    // The range is tested before the cast because wchar_t may be 32 bits wide: 0x10041 would wrap
    // to 0x0041 and be reported as 'A'.
    return c >= 0 && c <= 0xFFFF && mGlyphs.count(static_cast<uint16_t>(c)) != 0;
}

LWResultEnum BMFont::DoLoad()
{
    // A second try starts clean instead of piling on what a failed one left.
    DeletePages();
    mGlyphs.clear();

    std::unique_ptr<file::FileInfo> info(file::FileManager::Instance()->Open(mName + L".fnt"));
    if (!info)
        return LWResultEnum::Error; // a missing font is the caller's to report
    std::unique_ptr<base::Stream> stream(info->OpenStream());
    if (!stream)
        return Refuse("cannot be opened");
    std::string document(stream->Size(), '\0');
    // A short read counts as a failure, so the parser never sees a document whose tail is just the
    // zero bytes the string was filled with.
    if (stream->Read(document.data(), static_cast<unsigned>(document.size())) != document.size())
        return Refuse("cannot be read");
    return Parse(document);
}

LWResultEnum BMFont::DoUnLoad()
{
    // Drops the images but leaves the glyph table and metrics, which the next DoLoad replaces.
    // Until then GetPage finds no page and DrawLayout leaves the glyphs out.
    DeletePages();
    return LWResultEnum::Ok;
}

void BMFont::DeletePages()
{
    mPages.clear();
}

// The result is always Error, so a parse step can log the reason and leave in one statement.
LWResultEnum BMFont::Refuse(const char* what, const char* detail)
{
    LW_LOG_BLOCK(L"Font '%s.fnt' refused: %s%s\n") << mName << Wide(what) << Wide(detail);
    return LWResultEnum::Error;
}

LWResultEnum BMFont::Parse(const std::string& document)
{
    // Both scales must be set before the sections run: ParseInfo, ParseCommon, ParseChars and
    // ParseKernings multiply what they read by them.
    mFontScale = file::FileManager::Instance()->mFontScale;
    mContentScale = ContentScale();

    tinyxml2::XMLDocument xml;
    if (xml.Parse(document.data(), document.size()) != tinyxml2::XML_SUCCESS)
        return Refuse("not well-formed XML: ", xml.ErrorStr());
    const XMLElement* root = xml.FirstChildElement("font");
    if (!root)
        return Refuse("no font element");
    struct Section
    {
        const char* name;
        LWResultEnum (BMFont::*parse)(const XMLElement&);
        bool required;
    };
    // The order of this table matters, not the order in the document, since elements are looked up
    // by name. ParseCommon sizes the page slots that ParsePages fills, and ParseChars creates the
    // glyphs that ParseKernings looks up. Kernings are optional because a font may have no pairs.
    const Section sections[] = {
        {"info", &BMFont::ParseInfo, true},
        {"common", &BMFont::ParseCommon, true},
        {"pages", &BMFont::ParsePages, true},
        {"chars", &BMFont::ParseChars, true},
        {"kernings", &BMFont::ParseKernings, false},
    };
    for (const Section& section : sections)
    {
        const XMLElement* element = root->FirstChildElement(section.name);
        if (!element)
        {
            if (section.required)
                return Refuse("missing element ", section.name);
            continue;
        }
        LWResultEnum result = (this->*section.parse)(*element);
        if (Failed(result))
            return result;
    }
    return LWResultEnum::Ok;
}

LWResultEnum BMFont::ParseInfo(const XMLElement& info)
{
    float size = 0.0f;
    bool unicode = false;
    // Some writers spell the charset attribute "chasrset".
    const char* charsetName = info.Attribute("charset") ? "charset" : "chasrset";
    // Face and size come first, so a font refused for a later attribute of this element already
    // has its face and line height.
    if (!ReadString(info, "face", mFace) || !ReadFloat(info, "size", size))
        return Refuse("info lacks face or size");
    // The BMFont tool writes a negative size for fonts matched to the
    // character height; the line is as high either way.
    mLineHeight = std::fabs(size) * mContentScale;
    if (!ReadBool(info, "bold", mBold) || !ReadBool(info, "italic", mItalic) ||
        !ReadString(info, charsetName, mCharset) || !ReadBool(info, "unicode", unicode) ||
        !ReadFloat(info, "stretchH", mStretchH) || !ReadBool(info, "smooth", mSmooth) || !ReadInt(info, "aa", mAa) ||
        !ReadList(info, "padding", mPadding, 4) || !ReadList(info, "spacing", mSpacing, 2) ||
        !ReadInt(info, "outline", mOutline))
        return Refuse("info has a missing or malformed attribute");
    // The char ids are used directly as character codes for lookup, which holds only when the font
    // was written with Unicode ids.
    if (!unicode)
        return Refuse("not a unicode font");
    return LWResultEnum::Ok;
}

LWResultEnum BMFont::ParseCommon(const XMLElement& common)
{
    float lineHeight = 0.0f, base = 0.0f;
    int pages = 0, packed = 0, alpha = 0, red = 0, green = 0, blue = 0;
    if (!ReadFloat(common, "lineHeight", lineHeight) || !ReadFloat(common, "base", base) ||
        !ReadFloat(common, "scaleW", mScaleW) || !ReadFloat(common, "scaleH", mScaleH) ||
        !ReadInt(common, "pages", pages) || !ReadInt(common, "packed", packed) ||
        !ReadInt(common, "alphaChnl", alpha) || !ReadInt(common, "redChnl", red) ||
        !ReadInt(common, "greenChnl", green) || !ReadInt(common, "blueChnl", blue))
        return Refuse("common has a missing or malformed attribute");
    mFileLineHeight = lineHeight * mContentScale;
    mBase = base * mContentScale;
    // The count is checked before the cast to size_t, where -1 would become a huge size for
    // resize.
    if (pages < 0 || pages > kMaxPages)
        return Refuse("page count out of range");
    // Clearing before resizing makes every slot null, so no image of an earlier parse survives
    // under the same id. A slot that ParsePages does not fill stays null, and GetPage passes that
    // on.
    mPages.clear();
    mPages.resize(static_cast<size_t>(pages));
    if (packed != 0 || alpha != 0 || red != 4 || green != 4 || blue != 4)
        return Refuse("only unpacked fonts with the glyphs in alpha and white colour channels are supported");
    return LWResultEnum::Ok;
}

LWResultEnum BMFont::ParsePages(const XMLElement& pages)
{
    // Page file names are relative to the folder of the font, and the file name is appended to it
    // without adding a separator.
    const std::wstring folder = base::GetFolder(mName);
    for (const XMLElement* page = pages.FirstChildElement("page"); page; page = page->NextSiblingElement("page"))
    {
        int id = 0;
        std::string file;
        if (!ReadInt(*page, "id", id) || !ReadString(*page, "file", file))
            return Refuse("page lacks id or file");
        if (id < 0 || id >= static_cast<int>(mPages.size()))
            return Refuse("page id out of range");
        std::unique_ptr<Image> owned;
        const LWResultEnum loaded = LoadPage(folder + base::ToWide(file, base::TextEncoding::Utf8), owned);
        // A success without an image is treated as a failure as well, so each page element that is
        // accepted leaves a real image in its slot. One bad page refuses the whole font; the pages
        // loaded before it stay until DeletePages runs.
        if (Failed(loaded) || !owned)
            return Refuse("page image cannot be loaded: ", file.c_str());
        mPages[static_cast<size_t>(id)] = std::move(owned); // a repeated id replaces its page
    }
    return LWResultEnum::Ok;
}

LWResultEnum BMFont::LoadPage(const std::wstring& path, std::unique_ptr<Image>& out)
{
    // Without a renderer there is nothing to create the image with, so a font that has page
    // elements fails to load here. An override can supply images without one.
    if (!mPageRender)
        return LWResultEnum::Error;
    return mPageRender->LoadImage(path, nullptr, out);
}

Image* BMFont::GetPage(int id) const
{
    // ParseChars stores page numbers from the file unchecked, so the bounds test has to be made
    // here, negative numbers included.
    return id >= 0 && id < static_cast<int>(mPages.size()) ? mPages[static_cast<size_t>(id)].get() : nullptr;
}

LWResultEnum BMFont::ParseChars(const XMLElement& chars)
{
    // Position and size in the page image carry both scales, while offsets and advance carry the
    // content scale alone. DrawLayout relies on this split: it divides width and height by the
    // font scale to get the size on screen, but uses them undivided for texture coordinates.
    const float areaScale = mFontScale * mContentScale;
    int skipped = 0;
    for (const XMLElement* e = chars.FirstChildElement("char"); e; e = e->NextSiblingElement("char"))
    {
        int id = 0;
        // Reading into a local first means that a malformed char or one with a skipped id leaves
        // the table untouched.
        Glyph g;
        if (!ReadInt(*e, "id", id) || !ReadFloat(*e, "x", g.x) || !ReadFloat(*e, "y", g.y) ||
            !ReadFloat(*e, "width", g.width) || !ReadFloat(*e, "height", g.height) ||
            !ReadFloat(*e, "xoffset", g.xoffset) || !ReadFloat(*e, "yoffset", g.yoffset) ||
            !ReadFloat(*e, "xadvance", g.xadvance) || !ReadInt(*e, "page", g.page) || !ReadInt(*e, "chnl", g.chnl))
            return Refuse("char has a missing or malformed attribute");
        if (!IsCode16(id))
        {
            // Skipped ids are counted and reported once after the loop, so a font with thousands
            // of them writes one log line.
            ++skipped;
            continue;
        }
        // A later duplicate overwrites the fields and keeps the kerning read so far.
        Glyph& glyph = mGlyphs[static_cast<uint16_t>(id)];
        glyph.x = g.x * areaScale;
        glyph.y = g.y * areaScale;
        glyph.width = g.width * areaScale;
        glyph.height = g.height * areaScale;
        glyph.xoffset = g.xoffset * mContentScale;
        glyph.yoffset = g.yoffset * mContentScale;
        glyph.xadvance = g.xadvance * mContentScale;
        glyph.page = g.page;
        glyph.chnl = g.chnl;
    }
    if (skipped)
        LW_LOG(L"Font '%s.fnt': %d glyphs beyond 16-bit character codes skipped\n") << mName << skipped;
    return LWResultEnum::Ok;
}

LWResultEnum BMFont::ParseKernings(const XMLElement& kernings)
{
    int skipped = 0;
    for (const XMLElement* e = kernings.FirstChildElement("kerning"); e; e = e->NextSiblingElement("kerning"))
    {
        int first = 0, second = 0;
        float amount = 0.0f;
        if (!ReadInt(*e, "first", first) || !ReadInt(*e, "second", second) || !ReadFloat(*e, "amount", amount))
            return Refuse("kerning has a missing or malformed attribute");
        if (!IsCode16(first) || !IsCode16(second))
        {
            ++skipped;
            continue;
        }
        // Uses find because operator[] would add an empty glyph, which HasGlyph would then report
        // as present. The first character of the pair is not looked up.
        auto glyph = mGlyphs.find(static_cast<uint16_t>(second));
        if (glyph == mGlyphs.end())
            return Refuse("kerning pair for a glyph the font lacks");
        // The pair is stored with its second glyph under the code of the first. For first 65,
        // second 86, amount -2 and content scale 2, glyph 86 gets kerning[65] = -4.
        glyph->second.kerning[static_cast<uint16_t>(first)] = amount * mContentScale;
    }
    if (skipped)
        LW_LOG(L"Font '%s.fnt': %d kerning pairs beyond 16-bit character codes skipped\n") << mName << skipped;
    return LWResultEnum::Ok;
}

LWResultEnum BMFont::DrawText(Graphics* context, DrawTextParam* transformer, const std::wstring& text,
                              const TextFormat& format, math::Point2* size)
{
    Attach(context);
    // Context and size are each optional: without a context the call only measures, without a size
    // it only draws.
    if (!context && !size)
        return LWResultEnum::Ok;
    mContentScale = ContentScale();
    TextLayout layout(mGlyphs, text, format, mLineHeight, GetLineAdvance());
    // The size is written before drawing starts, so it is filled in even when drawing fails. It is
    // the size of the plain layout; the transformer has no part in it.
    if (size)
        *size = math::Point2{layout.GetWidth(), layout.GetHeight()};
    if (!context || layout.GetLines().Empty())
        return LWResultEnum::Ok;
    return DrawLayout(*context, transformer, layout);
}

// One indexed draw per page run, a long run in batches that fit the vertex
// cache (consecutive batches merge into one draw again). Glyphs of a page that
// has no image (its load failed, or a char names a page the file does not
// have) are left out.
LWResultEnum BMFont::DrawLayout(Graphics& context, const DrawTextParam* transformer, const TextLayout& layout)
{
    // Walks the glyphs in step with the layout's runs, so ForEachGlyph has to deliver them in run
    // order and in the numbers the runs state. A batch is closed when the glyph after it arrives.
    // With a batch size of 100, a run of 250 glyphs is split at 100, 200 and 250; the next glyph
    // then submits the last part, moves on to the next run and resets taken to 0.
    const VertexFormat& format = VertexFormat::Get(SVertex2D::FormatId);
    const uint32_t diffuse = context.GetColor().ToARGB();
    const uint32_t specular = context.GetTintSpecular();
    const TextLayout::Runs& runs = layout.GetRuns();
    const uint32_t batchSize = Graphics::MaxQuadsPerBatch();
    LWResultEnum result = LWResultEnum::Ok;
    size_t run = 0;
    uint32_t taken = 0;     // glyphs of the open run met so far
    uint32_t batchEnd = 0;  // the value of taken at which the open batch is full
    bool open = false;
    Image* page = nullptr;
    QuadBatch batch;

    auto submit = [&]() {
        open = false;
        // A run without a page image passes through here too; it has no vertices, so closing it
        // just clears the open flag.
        if (!page || batch.mQuadCount == 0)
            return;
        const uint32_t vertexCount = 4 * batch.mQuadCount;
        // The transformer takes the place of the context's world transform; the two are not
        // combined.
        if (transformer)
            transformer->TransformVertices(batch.mVertices, format, vertexCount);
        else
            context.ApplyWorldTransform(batch.mVertices, format, vertexCount);
        result = context.DrawQuadsOrSprites(batch, page->GetTexture());
    };
    // The next batch of the open run, from glyph `taken` on.
    auto openBatch = [&]() {
        open = true;
        batch = QuadBatch{};
        // Limited by what is left of the run, so a batch never spans two pages. With 200 of 250
        // glyphs taken and a batch size of 100, this gives 200 + 50 = 250.
        batchEnd = taken + std::min(batchSize, runs[run].glyphCount - taken);
        // Without an image no vertices are requested, but batchEnd is set all the same so that the
        // run can still be counted through to its end.
        if (page)
        {
            result = context.AllocateQuads(batchEnd - taken, batch);
            batch.mQuadCount = 0; // counts the quads written
        }
    };

    layout.ForEachGlyph([&](uint32_t, const Glyph& glyph, float x, float y) {
        if (Failed(result))
            return;
        if (open && taken == batchEnd)
        {
            submit();
            if (taken == runs[run].glyphCount)
                ++run, taken = 0;
        }
        if (!open)
        {
            if (run >= runs.Size())
                return;
            // The page changes only at the start of a run; later batches of the same run keep it.
            if (taken == 0)
                page = GetPage(runs[run].page);
            openBatch();
            if (Failed(result))
                return;
        }
        // Counted before the page test: if glyphs without an image were not counted, their run
        // would never end and the following runs would not get their own page.
        ++taken;
        if (!page)
            return;
        const float pageWidth = static_cast<float>(page->GetWidth()) * mContentScale;
        const float pageHeight = static_cast<float>(page->GetHeight()) * mContentScale;
        const float left = x + glyph.xoffset;
        const float top = y + glyph.yoffset;
        // With font scale 2 and content scale 1, a char 16 wide in the file is stored as 32. It is
        // drawn 32 / 2 = 16 wide, while in a 512 pixel page image it covers 32 / 512 of the width.
        // The page image is thus expected to be larger than the file's coordinates by the font
        // scale.
        const float right = left + glyph.width / mFontScale;
        const float bottom = top + glyph.height / mFontScale;
        const float u0 = glyph.x / pageWidth, u1 = (glyph.x + glyph.width) / pageWidth;
        const float v0 = glyph.y / pageHeight, v1 = (glyph.y + glyph.height) / pageHeight;
        // Quad n starts at vertex 4n; the increment comes after the address is taken, so
        // mQuadCount ends up as the number of quads written.
        SVertex2D* v = batch.mVertices + 4 * batch.mQuadCount++;
        v[0] = {left, top, 0.0f, 1.0f, diffuse, specular, u0, v0};
        v[1] = {right, top, 0.0f, 1.0f, diffuse, specular, u1, v0};
        v[2] = {right, bottom, 0.0f, 1.0f, diffuse, specular, u1, v1};
        v[3] = {left, bottom, 0.0f, 1.0f, diffuse, specular, u0, v1};
    });
    // The last batch has no following glyph to close it, so it is submitted here.
    if (open && !Failed(result))
        submit();
    return result;
}
}
