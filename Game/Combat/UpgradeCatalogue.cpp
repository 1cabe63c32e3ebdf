/*
 * Turns the upgrade XML into an ordered list of definitions while the constructor runs, then
 * answers shop queries and applies the player's bought steps from that list. Prototypes and towers
 * go through forEachOwnedParams, which filters by target id and unlock state, fetches the owned
 * step and hands its parameters to a lambda; the level-start values have their own loop. Ownership
 * and unlock state are asked of the context at each call, not cached, so the context must outlive
 * the catalogue. The list does not change after construction, so definition pointers handed out
 * stay valid as long as the catalogue lives.
 */
#include "Game/Combat/UpgradeCatalogue.h"

#include "Core/File/FileHelpers.h"
#include "Core/Base/Log.h"
#include "Core/Base/TextEncoding.h"
#include "Game/Combat/PZProto.h"
#include "Game/Combat/PZProtoStore.h"
#include "Game/Content/WholeNumbers.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cmath>

namespace zv
{
namespace
{
// The step parameters, made once: towers read them every frame.
const std::wstring kRadius = L"radius";
const std::wstring kStrength = L"strength";
const std::wstring kCost = L"cost";
const std::wstring kCooldown = L"cooldown";
const std::wstring kGoldIncome = L"goldIncome";
const std::wstring kSpeed = L"speed";
const std::wstring kMaxHP = L"maxHP";
const std::wstring kEnemyCost = L"enemyCost";
const std::wstring kStartBudget = L"startBudget";

int intAttribute(const tinyxml2::XMLElement& element, const char* name)
{
    int value = 0;
    // A missing attribute and one that is not a number both read as 0, so callers cannot tell
    // either from a written 0.
    if (element.QueryIntAttribute(name, &value) != tinyxml2::XML_SUCCESS)
        value = 0;
    return value;
}

// percent of value, multiplied before dividing so that whole percentages of
// whole values are exact (10 % of 20 is 2, not a hair above it).
double percentOf(float percent, float value)
{
    return static_cast<double>(percent) * value / 100.0;
}

bool contains(const std::vector<int>& ids, int id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}
}

const UpgradeStep* UpgradeDefinition::getStep(int index) const
{
    // With three steps, 0 to 2 are valid and -1 or 3 gives null. The test comes before the cast,
    // since a negative index would turn into a huge size_t.
    if (index < 0 || index >= getStepCount())
        return nullptr;
    return steps[static_cast<size_t>(index)].get();
}

UpgradeCatalogue::UpgradeCatalogue(const std::wstring& path, UpgradeContext& context)
    : UpgradeCatalogue(file::ReadTextFile(path), path, context)
{
}

UpgradeCatalogue::UpgradeCatalogue(const std::string& text, const std::wstring& source, UpgradeContext& context)
    : mContext(context)
{
    parse(text, source);
}

UpgradeCatalogue::~UpgradeCatalogue() = default;

void UpgradeCatalogue::parse(const std::string& text, const std::wstring& source)
{
    tinyxml2::XMLDocument document;
    // Empty text and malformed XML end the same way, with one log line and no definitions.
    if (text.empty() || document.Parse(text.c_str(), text.size()) != tinyxml2::XML_SUCCESS)
    {
        LW_LOG(L"%s could not be read: no upgrades.\n") << source;
        return;
    }
    const tinyxml2::XMLElement* root = document.FirstChildElement("upgrades");
    // A document without the root, or a root without upgrades, skips the loop and leaves the list
    // empty without a log line.
    const tinyxml2::XMLElement* first = root ? root->FirstChildElement("upgrade") : nullptr;
    for (const tinyxml2::XMLElement* element = first; element; element = element->NextSiblingElement())
        if (auto definition = readDefinition(*element, source))
            mDefinitions.push_back(std::move(definition));
}

// Builds one definition, or returns null for parse to leave out. Steps keep document order,
// because a step's position is the level the profile stores; reordering them in the data would
// change what players already own.
std::unique_ptr<UpgradeDefinition> UpgradeCatalogue::readDefinition(const tinyxml2::XMLElement& element,
                                                                    const std::wstring& source) const
{
    const int id = intAttribute(element, "id");
    const tinyxml2::XMLElement* targets = element.FirstChildElement("targets");
    const char* icon = element.Attribute("icon");
    if (!targets || !icon)
    {
        LW_LOG(L"%s(%d): upgrade %d without %s skipped.\n")
            << source << element.GetLineNum() << id << (targets ? L"its icon" : L"its targets");
        return nullptr;
    }
    auto definition = std::make_unique<UpgradeDefinition>();
    definition->id = id;
    definition->section = intAttribute(element, "section");
    if (const tinyxml2::XMLElement* unlock = element.FirstChildElement("unlock"))
    {
        // Only stored here: isUnlocked decides from the targets, not from these two values.
        definition->unlockEpisode = intAttribute(*unlock, "episode");
        definition->unlockLevel = intAttribute(*unlock, "level");
    }
    definition->icon = base::ToWide(icon, base::TextEncoding::Utf8);
    for (const tinyxml2::XMLElement* target = targets->FirstChildElement("target"); target;
         target = target->NextSiblingElement())
        definition->targets.push_back(intAttribute(*target, "id"));
    // An upgrade without steps is still kept and listed; getOwnedStep returns null for it, so it
    // has no effect.
    const tinyxml2::XMLElement* steps = element.FirstChildElement("steps");
    for (const tinyxml2::XMLElement* stepElement = steps ? steps->FirstChildElement("step") : nullptr; stepElement;
         stepElement = stepElement->NextSiblingElement())
    {
        // Tested before a step is built, so the eleventh step element causes one log line and ends
        // the reading.
        if (definition->getStepCount() == kMaxSteps)
        {
            LW_LOG(L"%s(%d): upgrade %d keeps its first %d steps, as many as the shop shows.\n")
                << source << stepElement->GetLineNum() << id << kMaxSteps;
            break;
        }
        auto step = std::make_unique<UpgradeStep>();
        step->goldPrice = intAttribute(*stepElement, "cost_g");
        step->gemPrice = intAttribute(*stepElement, "cost_r");
        if (const tinyxml2::XMLElement* attributes = stepElement->FirstChildElement("attributes"))
            step->params = std::make_unique<ParamTable>(*attributes);
        definition->steps.push_back(std::move(step));
    }
    return definition;
}

// Turns the stored level into a step: with 3 steps, level -1 gives null, 0 to 2 give that step,
// and 5 gives the last one. Not const, because the overflow case records the id.
const UpgradeStep* UpgradeCatalogue::getOwnedStep(const UpgradeDefinition& definition)
{
    const int level = mContext.getUpgradeLevel(definition.id);
    // The empty test also protects the back() call below, which is undefined on an empty vector.
    if (level < 0 || definition.steps.empty())
        return nullptr;
    if (level < definition.getStepCount())
        return definition.getStep(level);
    // A profile from another catalogue, or edited by hand: the player keeps
    // the most this upgrade can give.
    if (!contains(mReportedOverflow, definition.id))
    {
        // Towers can come through here every frame by way of applyToTower, so without the recorded
        // id the line would flood the log.
        mReportedOverflow.push_back(definition.id);
        LW_LOG(L"upgrade %d: the profile owns step %d of %d; the last step applies.\n")
            << definition.id << level << definition.getStepCount();
    }
    return definition.steps.back().get();
}

// One unlocked target is enough for the whole definition: with targets 3 and 7 and only 3
// unlocked, appliesTo accepts 7 as well. Without targets the result is false.
bool UpgradeCatalogue::isUnlocked(const UpgradeDefinition& definition, bool byProgress)
{
    return std::any_of(definition.targets.begin(), definition.targets.end(), [&](int target) {
        return target == -1 ||
               (byProgress ? mContext.isUnlockedByProgress(target) : mContext.isUnlockedAtCurrentLevel(target));
    });
}

bool UpgradeCatalogue::appliesTo(const UpgradeDefinition& definition, int id)
{
    // The list search comes first, so ids the upgrade does not target cost no call to the context.
    return contains(definition.targets, id) && isUnlocked(definition, false);
}

// The lambda's type is a template argument, so no std::function is built per call. The body is in
// this source file, so its callers have to be here too.
template <typename Apply> void UpgradeCatalogue::forEachOwnedParams(int id, Apply apply)
{
    for (const auto& definition : mDefinitions)
        if (appliesTo(*definition, id))
            if (const UpgradeStep* step = getOwnedStep(*definition); step && step->params)
                apply(*step->params);
}

// Each line reads the field as the previous definition left it: two steps of 10 % strength take
// 100 to 110 and then to 121.
void UpgradeCatalogue::applyToProto(PZProto& proto)
{
    forEachOwnedParams(proto.id, [&proto](const ParamTable& params) {
        proto.r += static_cast<float>(percentOf(params.getFloat(kRadius), proto.r));
        // The gain is rounded up: 10 % of 25 is 2.5 and adds 3, so even a small positive
        // percentage adds at least 1 to a positive strength.
        proto.strength += static_cast<float>(std::ceil(percentOf(params.getFloat(kStrength), proto.strength)));
        // Floor rounds toward the cheaper result: -10 % of 25 is -2.5 and becomes -3, giving 22,
        // while +10 % adds only 2.
        proto.cost += static_cast<float>(std::floor(percentOf(params.getFloat(kCost), proto.cost)));
        // Subtracted, so a positive percentage shortens the cooldown: 20 % of 1.5 leaves 1.2.
        proto.cooldown -= static_cast<float>(percentOf(params.getFloat(kCooldown), proto.cooldown));
        // The change is cut toward zero before it is added: 10 % of 25 adds 2, and -10 % takes off
        // 2.
        proto.goldIncome = truncatedInt(proto.goldIncome + std::trunc(percentOf(params.getFloat(kGoldIncome),
                                                                         static_cast<float>(proto.goldIncome))));
        proto.speed += static_cast<float>(std::floor(percentOf(params.getFloat(kSpeed), proto.speed)));
    });
}

std::unique_ptr<PZProto> UpgradeCatalogue::createUpgradedProto(const PZProtoStore& store, int id)
{
    const PZProto* stored = store.findById(id);
    if (!stored)
        return nullptr;
    // The percentages go on a fresh copy; applied to the stored prototype, they would compound at
    // every call.
    auto copy = std::make_unique<PZProto>();
    // Has to come before applyToProto, which picks the upgrades by the copy's id and scales the
    // values it finds there.
    copy->assignStats(*stored);
    applyToProto(*copy);
    return copy;
}

// Shares are taken from level and summed in bonus, so they do not compound: two 10 % steps on a
// strength of 100 add 20 here, where applyToProto would add 21. Nothing is reset, so a bonus
// record reused without clearing piles up.
void UpgradeCatalogue::applyToTower(const PZProto& level, PZProto& bonus)
{
    forEachOwnedParams(level.id, [&level, &bonus](const ParamTable& params) {
        bonus.r += static_cast<float>(percentOf(params.getFloat(kRadius), level.r));
        bonus.strength += static_cast<float>(std::ceil(percentOf(params.getFloat(kStrength), level.strength)));
        bonus.cooldown -= static_cast<float>(percentOf(params.getFloat(kCooldown), level.cooldown));
    });
}

void UpgradeCatalogue::applyLevelStartUpgrades(LevelStartUpgrades& values)
{
    for (const auto& definition : mDefinitions)
    {
        // Only the first target counts: a list of 5 and -1 is unlocked and applies to 5, but sets
        // no level-start value. No unlock test is needed, since -1 passes isUnlocked anyway.
        if (definition->targets.empty() || definition->targets.front() != -1)
            continue;
        const UpgradeStep* step = getOwnedStep(*definition);
        if (!step || !step->params)
            continue;
        const float maxHP = step->params->getFloat(kMaxHP);
        const float enemyCost = step->params->getFloat(kEnemyCost);
        const float startBudget = step->params->getFloat(kStartBudget);
        // Each value is written only when positive; zero or less leaves what an earlier definition
        // or the caller set.
        if (maxHP > 0.0f)
            values.extraLives = truncatedInt(maxHP);
        // A percentage becomes a factor: 150 is stored as 1.5.
        if (enemyCost > 0.0f)
            values.killRewardFactor = enemyCost / 100.0f;
        if (startBudget > 0.0f)
            values.startGoldFactor = startBudget / 100.0f;
    }
}

void UpgradeCatalogue::getSection(int section, std::vector<const UpgradeDefinition*>& out) const
{
    for (const auto& definition : mDefinitions)
        if (definition->section == section)
            out.push_back(definition.get());
}

const UpgradeDefinition* UpgradeCatalogue::getAt(size_t index) const
{
    return index < mDefinitions.size() ? mDefinitions[index].get() : nullptr;
}

// With duplicate ids the first in catalogue order is found, although the apply methods run through
// both.
const UpgradeDefinition* UpgradeCatalogue::findById(int id) const
{
    for (const auto& definition : mDefinitions)
        if (definition->id == id)
            return definition.get();
    return nullptr;
}

std::vector<int> UpgradeCatalogue::getIds() const
{
    // Keeps catalogue order, so position i matches getAt(i), and a duplicate id appears twice.
    std::vector<int> ids;
    for (const auto& definition : mDefinitions)
        ids.push_back(definition->id);
    return ids;
}
}
