#pragma once

// The permanent upgrades the shop sells for gems, read once from
// "pz/upgrades.xml", and the rules that apply the player's bought ones: as
// percentages to copies of prototypes, as per-frame bonuses to towers and
// as level-start values of the battlefield. Each upgrade owns a list of
// steps; the player owns at most one of them (its index is the upgrade's
// level in the profile), and that step holds the whole effect bought.

#include "Game/Map/ParamTable.h"

#include <memory>
#include <string>
#include <vector>

namespace tinyxml2
{
class XMLElement;
}

namespace zv
{
class PZProto;
class PZProtoStore;

// What the catalogue asks the running game: which step the player owns and
// whether an id is available.
class UpgradeContext
{
public:
    virtual ~UpgradeContext() = default;
    // The bought step of an upgrade; negative when none (always in hardcore).
    virtual int getUpgradeLevel(int upgradeId) = 0;
    // At the level being played, and at the player's furthest level.
    virtual bool isUnlockedAtCurrentLevel(int id) = 0;
    virtual bool isUnlockedByProgress(int id) = 0;
};

struct UpgradeStep
{
    int goldPrice = 0; // "cost_g"
    int gemPrice = 0;  // "cost_r": what the shop asks
    std::unique_ptr<ParamTable> params; // null without attributes: applies nothing
};

struct UpgradeDefinition
{
    int id = 0;
    int section = 0; // the shop's tab
    int unlockEpisode = 0;
    int unlockLevel = 0;
    std::wstring icon; // the picture "icons/<icon>" of the shop's layout
    std::vector<int> targets; // prototype ids; -1 for the level-start values
    std::vector<std::unique_ptr<UpgradeStep>> steps; // at most UpgradeCatalogue::kMaxSteps

    // The step at index, null outside the list.
    const UpgradeStep* getStep(int index) const;
    int getStepCount() const { return static_cast<int>(steps.size()); }
};

// Extra lives, kill-reward factor and start-gold factor of a level, as the
// bought upgrades set them when it starts (0 each without one).
struct LevelStartUpgrades
{
    int extraLives = 0;
    float killRewardFactor = 0.0f;
    float startGoldFactor = 0.0f;
};

class UpgradeCatalogue
{
public:
    static constexpr const wchar_t* kPath = L"pz/upgrades.xml";
    // A shop plate shows one star per step and has room for ten: an upgrade
    // keeps at most this many steps, so everything it sells can be shown.
    static constexpr int kMaxSteps = 10;

    // A missing or unparsable file gives an empty catalogue.
    UpgradeCatalogue(const std::wstring& path, UpgradeContext& context);
    // The catalogue of a file's text; source names it in log lines.
    UpgradeCatalogue(const std::string& text, const std::wstring& source, UpgradeContext& context);
    ~UpgradeCatalogue();
    UpgradeCatalogue(const UpgradeCatalogue&) = delete;
    UpgradeCatalogue& operator=(const UpgradeCatalogue&) = delete;

    // Adds the owned steps of every definition that applies to the
    // prototype's id, in catalogue order, each on the values the previous
    // one left (so they compound).
    void applyToProto(PZProto& proto);
    // A copy of the stored prototype with that id, upgraded; null when the
    // store has none.
    std::unique_ptr<PZProto> createUpgradedProto(const PZProtoStore& store, int id);
    // Adds the owned steps that apply to a tower's current level to its
    // per-frame bonus record, as shares of the level's own values.
    void applyToTower(const PZProto& level, PZProto& bonus);
    // Sets the values of the definitions whose first target is -1 from
    // their owned steps; a later definition overwrites an earlier one.
    void applyLevelStartUpgrades(LevelStartUpgrades& values);

    // One of its targets is -1 or unlocked: by the player's furthest level
    // with byProgress, at the level being played otherwise.
    bool isUnlocked(const UpgradeDefinition& definition, bool byProgress);
    // The step the player owns, bounded by the definition's steps; null
    // when none is owned.
    const UpgradeStep* getOwnedStep(const UpgradeDefinition& definition);

    // Appends every definition of the section, in catalogue order.
    void getSection(int section, std::vector<const UpgradeDefinition*>& out) const;
    // Null beyond the last.
    const UpgradeDefinition* getAt(size_t index) const;
    const UpgradeDefinition* findById(int id) const;
    size_t size() const { return mDefinitions.size(); }
    std::vector<int> getIds() const;

private:
    void parse(const std::string& text, const std::wstring& source);
    std::unique_ptr<UpgradeDefinition> readDefinition(const tinyxml2::XMLElement& element,
                                                      const std::wstring& source) const;
    // The definition is active (a target is -1 or unlocked here) and the
    // id is one of its targets.
    bool appliesTo(const UpgradeDefinition& definition, int id);
    // Calls apply with the parameters of every owned step that applies to
    // an id, in catalogue order; allocates nothing (towers ask every frame).
    template <typename Apply> void forEachOwnedParams(int id, Apply apply);

    UpgradeContext& mContext;
    std::vector<std::unique_ptr<UpgradeDefinition>> mDefinitions;
    std::vector<int> mReportedOverflow; // upgrade ids whose stored step was out of range, logged once
};
}
