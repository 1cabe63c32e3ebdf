// Writes the game's particle file "fx2.ptc" and its atlas "fx2_atlas.png"
// into the folder given on the command line. The effects are described
// below: four looks (fire, smoke, sparks, aura), each the base of the named
// effects the game plays. Same sources, same bytes.

#include "Platform/Magic/PtcFormat.h"

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
constexpr int kCell = 64;            // one picture of the atlas
constexpr int kAtlasSide = 2 * kCell; // two by two pictures
constexpr const char* kAtlasName = "fx2_atlas.png";

// The values choose the atlas cell through CellOrigin, so reordering them moves the pictures. The
// four fill the two by two atlas; a fifth would need a larger one.
enum Picture
{
    Glow,  // soft round light
    Puff,  // wide soft cloud
    Spark, // four-pointed star
    Ring,  // thin circle
};

// Fills the atlas row by row: Glow at (0, 0), Puff at (64, 0), Spark at (0, 64), Ring at (64, 64).
// DrawPicture and Look both use it, which keeps each picture and its texture coordinates together.
void CellOrigin(Picture p, double& x, double& y)
{
    x = (p % 2) * kCell;
    y = (p / 2) * kCell;
}

// White pictures on a clear ground: particles tint them with their colour.
void DrawPicture(cairo_t* cr, Picture p)
{
    double x, y;
    CellOrigin(p, x, y);
    // The radius is 31, one pixel less than half a cell, so a picture stays clear of its
    // neighbours.
    const double cx = x + kCell / 2.0, cy = y + kCell / 2.0, r = kCell / 2.0 - 1.0;
    cairo_save(cr);
    switch (p)
    {
    case Glow:
    case Puff:
    {
        cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
        cairo_pattern_add_color_stop_rgba(g, 0.0, 1, 1, 1, 1.0);
        // Puff's middle stop lies on the straight line between the ends, so it fades evenly.
        // Glow's stop holds it a little brighter: halfway out its alpha is about 0.53 against
        // Puff's 0.5.
        cairo_pattern_add_color_stop_rgba(g, p == Glow ? 0.25 : 0.5, 1, 1, 1, p == Glow ? 0.8 : 0.5);
        cairo_pattern_add_color_stop_rgba(g, 1.0, 1, 1, 1, 0.0);
        cairo_set_source(cr, g);
        cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        break;
    }
    case Spark:
    {
        cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
        cairo_pattern_add_color_stop_rgba(g, 0.0, 1, 1, 1, 1.0);
        cairo_pattern_add_color_stop_rgba(g, 1.0, 1, 1, 1, 0.0);
        cairo_set_source(cr, g);
        cairo_move_to(cr, cx, cy - r);
        // Walks clockwise from the top in steps of 45 degrees, alternating between the tips at the
        // full radius (even i) and the notches at 12% of it, about 3.7 pixels. Step 8 lands on the
        // starting point again.
        for (int i = 1; i <= 8; ++i)
        {
            const double a = i * M_PI / 4, d = (i % 2) ? r * 0.12 : r;
            cairo_line_to(cr, cx + d * std::sin(a), cy - d * std::cos(a));
        }
        cairo_close_path(cr);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        break;
    }
    case Ring:
        cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
        cairo_set_line_width(cr, 4.0);
        // The stroke is centred on radius 27 and 4 wide, so it covers 25 to 29 and stays inside
        // the cell.
        cairo_arc(cr, cx, cy, r - 4.0, 0, 2 * M_PI);
        cairo_stroke(cr);
        break;
    }
    cairo_restore(cr);
}

bool WriteAtlas(const std::string& path)
{
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kAtlasSide, kAtlasSide);
    cairo_t* cr = cairo_create(s);
    for (Picture p : {Glow, Puff, Spark, Ring})
        DrawPicture(cr, p);
    cairo_destroy(cr);
    // A surface that could not be created makes this call fail as well, so one status covers both
    // cases.
    const bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    return ok;
}

// Sets only the texture rectangle, as fractions of the atlas: Ring gets 0.5 to 1 in both
// directions. Everything the caller doesn't set keeps the default of ParticleType.
magic::ParticleType Look(Picture p)
{
    magic::ParticleType t;
    double x, y;
    CellOrigin(p, x, y);
    t.u0 = float(x / kAtlasSide);
    t.v0 = float(y / kAtlasSide);
    t.u1 = float((x + kCell) / kAtlasSide);
    t.v1 = float((y + kCell) / kAtlasSide);
    return t;
}

// The four looks; scale multiplies sizes, speeds and the spawn area.
magic::ParticleType Fire(float scale)
{
    magic::ParticleType t = Look(Glow);
    t.intense = true;
    t.rate = 40.0f;
    t.lifeMin = 0.4f, t.lifeMax = 0.8f;
    t.speedMin = 30.0f * scale, t.speedMax = 60.0f * scale;
    t.spread = 30.0f;
    t.gravityY = -20.0f * scale;
    t.sizeStart = 24.0f * scale, t.sizeEnd = 6.0f * scale;
    // Read as ARGB, the end colour has zero alpha, so a particle fades out instead of vanishing
    // abruptly. The other colour pairs here end the same way.
    t.colorStart = 0xFFFFC040, t.colorEnd = 0x00FF2000;
    t.spinMin = -60.0f, t.spinMax = 60.0f;
    t.spawnRadius = 6.0f * scale;
    return t;
}

// Unlike Fire it grows over its life, from 16 to 48 at scale 1, and leaves intense and gravityY at
// their defaults.
magic::ParticleType Smoke(float scale)
{
    magic::ParticleType t = Look(Puff);
    t.rate = 12.0f;
    t.lifeMin = 1.2f, t.lifeMax = 2.0f;
    t.speedMin = 10.0f * scale, t.speedMax = 25.0f * scale;
    t.spread = 50.0f;
    t.sizeStart = 16.0f * scale, t.sizeEnd = 48.0f * scale;
    t.colorStart = 0x80606060, t.colorEnd = 0x00808080;
    t.spinMin = -20.0f, t.spinMax = 20.0f;
    t.spawnRadius = 8.0f * scale;
    return t;
}

// Sets no spawnRadius; effects that scatter their sparks over an area set it themselves.
magic::ParticleType Sparks(float scale)
{
    magic::ParticleType t = Look(Spark);
    t.intense = true;
    t.rate = 30.0f;
    t.lifeMin = 0.3f, t.lifeMax = 0.6f;
    t.speedMin = 80.0f * scale, t.speedMax = 160.0f * scale;
    t.spread = 360.0f;
    t.gravityY = 200.0f * scale;
    t.sizeStart = 12.0f * scale, t.sizeEnd = 2.0f * scale;
    t.colorStart = 0xFFFFF0A0, t.colorEnd = 0x00FF8000;
    t.spinMin = -180.0f, t.spinMax = 180.0f;
    return t;
}

// Speed, spread and spin are left at their defaults. With equal life limits every ring grows at
// the same pace.
magic::ParticleType Aura(float scale)
{
    magic::ParticleType t = Look(Ring);
    t.intense = true;
    t.rate = 4.0f;
    t.lifeMin = t.lifeMax = 1.0f;
    t.sizeStart = 20.0f * scale, t.sizeEnd = 60.0f * scale;
    t.colorStart = 0xC080C0FF, t.colorEnd = 0x004060FF;
    return t;
}

// Makes an emitter with a single particle type; effects with several layers push more onto types
// afterwards. The seeds are fixed constants, which keeps the output repeatable, and each effect
// has its own, numbered by folder: 1xx for fire, 2xx for smoke and so on.
magic::EmitterDef Effect(const std::string& name, uint32_t seed, float duration, magic::ParticleType type,
                         float warmup = 0.0f)
{
    magic::EmitterDef e;
    e.name = name;
    e.seed = seed;
    e.warmup = warmup;
    e.duration = duration;
    e.updateStep = 33.0f;
    e.types.push_back(type);
    return e;
}

// A short effect: one burst and no steady emission.
magic::ParticleType Burst(magic::ParticleType t, uint32_t count)
{
    t.burst = count;
    t.rate = 0.0f;
    return t;
}

// Works on a copy, as Burst does. The two change different fields, so they can be nested in either
// order.
magic::ParticleType Tinted(magic::ParticleType t, uint32_t start, uint32_t end)
{
    t.colorStart = start;
    t.colorEnd = end;
    return t;
}

// Builds the whole description in memory. Emitters and folders are copied when they are added to
// their parent, so each must be complete by then: blast gets its smoke before it goes into fire,
// and the folders go into the root last.
magic::PtcFile Describe()
{
    magic::PtcFile f;
    // The PNG is written under this same constant in main, so the name stored in the particle file
    // matches the picture.
    f.textureName = kAtlasName;
    f.atlases.push_back({kAtlasName, kAtlasSide, kAtlasSide});

    magic::Folder fire{"fire", {}, {}};
    fire.emitters.push_back(Effect("fire", 101, 2.0f, Fire(1.0f), 0.5f));
    magic::EmitterDef blast = Effect("mg_00", 102, 0.2f, Burst(Fire(2.0f), 40));
    blast.types.push_back(Burst(Smoke(1.5f), 12));
    fire.emitters.push_back(blast);

    magic::Folder smoke{"smoke", {}, {}};
    smoke.emitters.push_back(Effect("smoke", 201, 3.0f, Smoke(1.0f), 1.0f));
    smoke.emitters.push_back(Effect("fog_01", 202, 4.0f, Tinted(Smoke(3.0f), 0x40A0B0C0, 0x00C0D0E0), 2.0f));
    smoke.emitters.push_back(Effect("build", 203, 0.2f, Burst(Tinted(Smoke(1.5f), 0xA0C0A080, 0x00806040), 16)));

    magic::Folder sparks{"sparks", {}, {}};
    sparks.emitters.push_back(Effect("sparks", 301, 1.0f, Sparks(1.0f)));
    sparks.emitters.push_back(Effect("damage_h", 302, 0.1f, Burst(Tinted(Sparks(0.7f), 0xFFFF6040, 0x00800000), 10)));
    sparks.emitters.push_back(Effect("upgrade", 303, 0.3f, Burst(Tinted(Sparks(1.2f), 0xFFA0FFA0, 0x0040FF40), 30)));
    sparks.emitters.push_back(Effect("hammer", 304, 1.0f, Tinted(Sparks(0.6f), 0xFFFFE080, 0x00FFA000)));
    const uint32_t glint[4] = {0xFFFFFFFF, 0xFFE0F0FF, 0xFFFFF0E0, 0xFFFFFFC0};
    const char* glints[4] = {"blik_1", "blik_2", "blik_4", "blik_6"};
    // The index pairs colours with names, so both arrays must keep as many entries as the loop has
    // steps. The seeds run from 310 to 313.
    for (int i = 0; i < 4; ++i)
    {
        // Masking off the top byte fades each glint without changing its hue: 0xFFE0F0FF ends as
        // 0x00E0F0FF.
        magic::ParticleType t = Tinted(Sparks(0.5f), glint[i], glint[i] & 0x00FFFFFF);
        t.rate = 2.0f;
        // Without speed or gravity a glint fades where it appeared, somewhere within the spawn
        // radius.
        t.speedMin = t.speedMax = 0.0f;
        t.gravityY = 0.0f;
        t.lifeMin = t.lifeMax = 0.6f;
        t.spawnRadius = 20.0f;
        // Only the last one, "blik_6", is a burst; Burst clears the rate set above, leaving 6
        // particles.
        sparks.emitters.push_back(Effect(glints[i], 310 + i, 1.5f, i == 3 ? Burst(t, 6) : t));
    }

    magic::Folder aura{"aura", {}, {}};
    aura.emitters.push_back(Effect("aura", 401, 1.0f, Aura(1.0f)));
    aura.emitters.push_back(Effect("active", 402, 1.0f, Tinted(Aura(1.2f), 0xC0FFE060, 0x00FF8000)));
    aura.emitters.push_back(Effect("active_btn", 403, 1.0f, Tinted(Aura(0.8f), 0xC060FF80, 0x0020C040)));
    aura.emitters.push_back(Effect("active_lvl", 404, 1.0f, Tinted(Aura(1.5f), 0xC0FFFF80, 0x00FFC000)));
    // Starts from the bare picture rather than one of the four looks, so it has to set its own
    // rate, life and sizes.
    magic::ParticleType beam = Tinted(Look(Glow), 0xC080A0FF, 0x002040FF);
    beam.intense = true;
    beam.rate = 20.0f;
    beam.lifeMin = 0.3f, beam.lifeMax = 0.5f;
    beam.sizeStart = 28.0f, beam.sizeEnd = 10.0f;
    beam.spawnRadius = 8.0f;
    aura.emitters.push_back(Effect("t_line", 405, 1.0f, beam));
    // The teleporting tower's portals (at the held enemy, then at the route's
    // start) and the burst where the enemy reappears.
    aura.emitters.push_back(Effect("portal_1", 406, 1.0f, Tinted(Aura(1.1f), 0xC0A060FF, 0x004000C0)));
    aura.emitters.push_back(Effect("blow_bub", 407, 0.2f, Burst(Tinted(Aura(0.9f), 0xFFC0A0FF, 0x006020C0), 12)));

    // The spells at the point they are cast, spread over their area, each
    // lasting the duration of its spell's row (the game stretches an
    // effect to the upgraded duration).
    magic::Folder spells{"spells", {}, {}};
    magic::ParticleType ground = Fire(1.2f);
    // Replaces the radius from Fire, which would be 6 * 1.2 = 7.2, to cover the spell's area. The
    // flames are emitted steadily, while the two layers added below are bursts.
    ground.spawnRadius = 55.0f;
    ground.rate = 60.0f;
    magic::EmitterDef meteor = Effect("spell_meteor", 501, 4.0f, ground);
    meteor.types.push_back(Burst(Fire(3.0f), 60));
    meteor.types.push_back(Burst(Tinted(Smoke(3.0f), 0xA0504030, 0x00302010), 20));
    spells.emitters.push_back(meteor);

    magic::ParticleType fog = Tinted(Smoke(3.0f), 0x7060D040, 0x0030A020);
    fog.spawnRadius = 70.0f;
    fog.rate = 16.0f;
    magic::ParticleType bubbles = Tinted(Look(Glow), 0xE0A0FF60, 0x0040C020);
    bubbles.rate = 14.0f;
    bubbles.lifeMin = 0.6f, bubbles.lifeMax = 1.0f;
    bubbles.speedMin = 10.0f, bubbles.speedMax = 25.0f;
    bubbles.gravityY = -30.0f;
    bubbles.sizeStart = 6.0f, bubbles.sizeEnd = 12.0f;
    bubbles.spawnRadius = 70.0f;
    // Both layers use a spawn radius of 70, so the bubbles cover the same area as the fog. This is
    // the only spell with a warmup.
    magic::EmitterDef poison = Effect("spell_poison", 502, 6.0f, fog, 1.0f);
    poison.types.push_back(bubbles);
    spells.emitters.push_back(poison);

    magic::ParticleType dust = Tinted(Smoke(2.0f), 0xD0805028, 0x00402810);
    dust.spawnRadius = 70.0f;
    dust.rate = 20.0f;
    magic::ParticleType leaves = Tinted(Sparks(1.0f), 0xFFA0E050, 0x00407020);
    // Borrows the movement of Sparks but turns off intense and replaces the gravity of 200 with
    // -40, the opposite direction.
    leaves.intense = false;
    leaves.rate = 40.0f;
    leaves.gravityY = -40.0f;
    leaves.spawnRadius = 70.0f;
    magic::EmitterDef roots = Effect("spell_roots", 503, 3.0f, dust);
    roots.types.push_back(leaves);
    spells.emitters.push_back(roots);

    // Scale 6 makes the rings grow from 120 to 360. The sparks added to the drum keep their own
    // small scale and spawn at its centre unless the default radius says otherwise.
    magic::ParticleType rings = Tinted(Aura(6.0f), 0xC0FFD060, 0x00FF9000);
    rings.rate = 1.5f;
    rings.lifeMin = rings.lifeMax = 1.5f;
    magic::EmitterDef drum = Effect("spell_drum", 504, 8.0f, rings);
    drum.types.push_back(Tinted(Sparks(0.8f), 0xFFFFE080, 0x00FFA000));
    spells.emitters.push_back(drum);

    magic::ParticleType lightning = Tinted(Sparks(1.6f), 0xFFE0F0FF, 0x004080FF);
    lightning.rate = 70.0f;
    lightning.spawnRadius = 60.0f;
    // Short, large glows between the sparks of the storm; they shrink from 90 to 40 within a life
    // of 0.15.
    magic::ParticleType flashes = Tinted(Look(Glow), 0xC0A0C0FF, 0x002040FF);
    flashes.intense = true;
    flashes.rate = 8.0f;
    flashes.lifeMin = flashes.lifeMax = 0.15f;
    flashes.sizeStart = 90.0f, flashes.sizeEnd = 40.0f;
    flashes.spawnRadius = 50.0f;
    magic::EmitterDef storm = Effect("spell_storm", 505, 2.0f, lightning);
    storm.types.push_back(flashes);
    spells.emitters.push_back(storm);

    f.root.folders = {fire, smoke, sparks, aura, spells};
    return f;
}
}

// Returns 2 for wrong usage and 1 when a file can't be written. The particle file is written
// first, so it stays behind if the atlas then fails.
int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: ParticleGen <output folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code ec;
    // The error code is not looked at: a folder that couldn't be made shows up when the file in it
    // fails to open.
    std::filesystem::create_directories(folder, ec);

    const std::vector<uint8_t> bytes = magic::WritePtc(Describe());
    const std::filesystem::path ptc = folder / "fx2.ptc";
    std::ofstream out(ptc, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.close();
    // Tested after close, so a failed open, a short write and a failed final flush are all caught
    // here.
    if (!out)
    {
        std::fprintf(stderr, "ParticleGen: cannot write %s\n", ptc.c_str());
        return 1;
    }
    if (!WriteAtlas((folder / kAtlasName).string()))
    {
        std::fprintf(stderr, "ParticleGen: cannot write %s\n", (folder / kAtlasName).c_str());
        return 1;
    }
    return 0;
}
