/*
 * Reads "set" and "state" lines into SpriteSet and SpriteState values, checking names, choices and
 * ranges on the way, and draws single frames from them. A set has to be read before its states,
 * because ReadSpriteState takes the default motion and the duplicate check from it.
 * ReadSpriteState only returns the new state; the duplicate check sees it once the caller has put
 * it into set.states. DrawSpriteFrame clips to the set's cell and hands over to the drawing
 * function for the set's kind.
 */
#include "Sprites.h"

#include "SpriteParts.h"

#include <algorithm>
#include <map>

namespace layoutgen
{
namespace
{
constexpr int kFacings = 32; // a turning state shows the 32 sectors the game compares facings in

const std::map<std::string, SpriteKind>& Kinds()
{
    static const std::map<std::string, SpriteKind> kinds = {
        {"walker", SpriteKind::Walker}, {"flyer", SpriteKind::Flyer}, {"tower", SpriteKind::Tower}, {"shot", SpriteKind::Shot}};
    return kinds;
}

const std::map<std::string, Motion>& Motions()
{
    static const std::map<std::string, Motion> motions = {
        {"walk", Motion::Walk},     {"fall", Motion::Fall}, {"flash", Motion::Flash}, {"idle", Motion::Idle},
        {"recoil", Motion::Recoil}, {"spin", Motion::Spin}, {"turn", Motion::Turn}};
    return motions;
}

// Towers have no body, so their list is empty and must not go to OneOf, which takes
// choices.front().
const std::vector<std::string>& BodiesOf(SpriteKind kind)
{
    static const std::vector<std::string> walkers = {"bug", "beast", "biped", "blob", "golem", "wisp"};
    static const std::vector<std::string> flyers = {"bat", "drake"};
    static const std::vector<std::string> shots = {"ball", "arrow", "shell", "bolt", "orb", "gem"};
    static const std::vector<std::string> none;
    switch (kind)
    {
    case SpriteKind::Walker: return walkers;
    case SpriteKind::Flyer: return flyers;
    case SpriteKind::Shot: return shots;
    case SpriteKind::Tower: return none;
    }
    return none;
}

// The first choice is the default handed to Text, so the order of the list matters.
std::string OneOf(const Statement& line, const std::string& key, const std::vector<std::string>& choices)
{
    const std::string value = line.Text(key, choices.front());
    if (std::find(choices.begin(), choices.end(), value) == choices.end())
    {
        std::string list;
        for (const std::string& c : choices)
            list += (list.empty() ? "" : ", ") + c;
        line.Fail("'" + key + "' is one of " + list + ", not '" + value + "'");
    }
    return value;
}

Motion DefaultMotion(const std::string& state, const SpriteSet& set)
{
    if (state == "walk")
        return Motion::Walk;
    if (state == "death")
        return Motion::Fall;
    if (state == "special")
        return Motion::Flash;
    if (state == "blast")
        return Motion::Recoil;
    if (state == "shot" || state == "fire")
        return Motion::Spin;
    // Only the unnamed state of a rotating tower turns by default; for a fixed tower it ends up as
    // Idle.
    if (state.empty() && set.kind == SpriteKind::Tower && set.rotating)
        return Motion::Turn;
    return Motion::Idle;
}
}

// The result points into states, so adding a state can leave it dangling.
const SpriteState* SpriteSet::FindState(const std::string& state) const
{
    for (const SpriteState& s : states)
        if (s.name == state)
            return &s;
    return nullptr;
}

// An empty name drops out with its slash: "bug" and "walk" give "bug/walk/", while the root set's
// "walk" gives "walk/".
std::string SpriteSet::Folder(const std::string& state) const
{
    std::string folder = name.empty() ? "" : name + "/";
    return state.empty() ? folder : folder + state + "/";
}

SpriteSet ReadSpriteSet(const Statement& line, const std::string& document, const Palette& palette)
{
    SpriteSet set;
    set.document = document;
    const std::string& name = line.Word(0, "a name");
    line.ExpectWords(1);
    set.name = name == "." ? "" : name;
    if (set.name.find('/') != std::string::npos || set.name.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") != std::string::npos)
        line.Fail("a set name is one lower-case folder name");
    std::vector<std::string> kinds;
    for (const auto& [kindName, kind] : Kinds())
        kinds.push_back(kindName);
    // The map yields its keys sorted (flyer, shot, tower, walker). Rotating puts walker in front,
    // which makes it OneOf's default kind.
    std::rotate(kinds.begin(), std::find(kinds.begin(), kinds.end(), "walker"), kinds.end());
    set.kind = Kinds().at(OneOf(line, "kind", kinds));
    if (!line.Has("size"))
        line.Fail("a set needs size=WxH");
    line.ParseSize(line.Text("size", ""), set.width, set.height);
    set.colour = palette.Get(line, "colour", "ember");
    set.accent = palette.Get(line, "accent", "bone");
    set.scale = line.Number("scale", 1);
    if (set.scale <= 0.1 || set.scale > 4)
        line.Fail("'scale' is between 0.1 and 4");
    // Each kind reads only its own keys, so a "body" on a tower or "barrels" on a walker is still
    // unread when CheckAllRead runs.
    if (set.kind == SpriteKind::Tower)
    {
        set.base = OneOf(line, "base", {"stone", "wood", "crystal", "iron"});
        set.turret = OneOf(line, "turret", {"cannon", "ballista", "mortar", "orb", "dart", "none"});
        set.barrels = line.Integer("barrels", 1);
        if (set.barrels < 1 || set.barrels > 2)
            line.Fail("'barrels' is 1 or 2");
        set.rotating = line.Flag("rotating", false);
    }
    else
        set.body = OneOf(line, "body", BodiesOf(set.kind));
    line.CheckAllRead();
    return set;
}

SpriteState ReadSpriteState(const Statement& line, const SpriteSet& set)
{
    SpriteState state;
    const std::string& name = line.Word(0, "a state name");
    line.ExpectWords(1);
    state.name = name == "." ? "" : name;
    if (state.name.find('/') != std::string::npos)
        line.Fail("a state name is one folder name");
    if (set.FindState(state.name))
        line.Fail("state '" + name + "' is given twice");
    state.frames = line.Integer("frames", 1);
    if (state.frames < 1 || state.frames > 512)
        line.Fail("'frames' is between 1 and 512");
    state.motion = DefaultMotion(state.name, set);
    // Has is asked first because OneOf would otherwise fall back to "fall", the first name in
    // sorted order, and override the default motion.
    if (line.Has("motion"))
    {
        std::vector<std::string> names;
        for (const auto& [motionName, motion] : Motions())
            names.push_back(motionName);
        state.motion = Motions().at(OneOf(line, "motion", names));
    }
    state.fire = line.Integer("fire", 4);
    if (state.motion == Motion::Turn)
    {
        if (set.kind != SpriteKind::Tower || !set.rotating)
            line.Fail("only a rotating tower turns");
        // Testing fire < 1 first keeps zero out of the remainder. With the default fire of 4 a
        // turning state needs frames=128; the limit of 512 frames allows fire up to 16.
        if (state.fire < 1 || state.frames % state.fire != 0)
            line.Fail("'frames' is a multiple of 'fire' for a turning state");
    }
    if (state.motion == Motion::Turn && state.frames / state.fire != kFacings)
        line.Fail("a turning state has " + std::to_string(kFacings) + " facings: frames = 32 * fire");
    line.CheckAllRead();
    return state;
}

void DrawSpriteFrame(cairo_t* cr, const SpriteSet& set, const SpriteState& state, int frame)
{
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, set.width, set.height);
    cairo_clip(cr);
    // Fall and Flash run from 0 to exactly 1, so their last frame shows the end; a single frame
    // shows just the end. The others stop one step short so that a loop doesn't show its first
    // pose twice. Four frames give 0, 1/3, 2/3, 1 for Fall, but 0, 0.25, 0.5, 0.75 for Walk.
    const double p = state.motion == Motion::Fall || state.motion == Motion::Flash
                         ? (state.frames > 1 ? frame / double(state.frames - 1) : 1)
                         : frame / double(state.frames);
    switch (set.kind)
    {
    case SpriteKind::Walker:
    case SpriteKind::Flyer: DrawCreature(cr, set, state.motion, p); break;
    case SpriteKind::Tower: DrawTower(cr, set, state, frame); break;
    case SpriteKind::Shot: DrawShot(cr, set, state, frame); break;
    }
    cairo_restore(cr);
}

const SpriteSet* FindSpriteSet(const std::vector<SpriteSet>& sets, const std::string& document, const std::string& set)
{
    // ReadSpriteSet stores the root set under an empty name, so "." is translated the same way
    // here.
    const std::string name = set == "." ? "" : set;
    for (const SpriteSet& s : sets)
        if (s.document == document && s.name == name)
            return &s;
    return nullptr;
}
}
