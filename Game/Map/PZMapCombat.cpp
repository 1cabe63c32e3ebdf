#include "Game/Map/PZMap.h"

namespace zv
{
// The combat objects (towers, area modifiers, enemies, bullets, waves) step here.
void PZMap::updateCombat(float scaledStep) {}

// The combat objects are deleted here, before the prototypes they point to.
void PZMap::clearCombatObjects() {}
}
