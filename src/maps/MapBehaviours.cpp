/*
 * Enters this folder's behaviour classes in the binding registry, one call per class, so that they
 * can be found by name. It keeps no state of its own; a behaviour added to the folder needs its
 * own include and call here.
 */
#include "maps/MapBehaviours.h"

#include "maps/Battle.h"
#include "maps/MapWhere.h"
#include "maps/NextHunt.h"
#include "maps/Dungeon.h"
#include "maps/DungeonRewardLabels.h"
#include "maps/DungeonEntry.h"
#include "maps/DungeonMonster.h"
#include "maps/DungeonTimer.h"
#include "platform/engine/Binding.h"

namespace bombard {
void RegisterMapBehaviours() {
  // platform::RegisterBehaviour<ClassName>(); for each class of this folder
  platform::RegisterBehaviour<Battle>();
  platform::RegisterBehaviour<MapWhere>();
  platform::RegisterBehaviour<NextHunt>();
  platform::RegisterBehaviour<DungeonRewardLabels>();
  platform::RegisterBehaviour<Dungeon>();
  platform::RegisterBehaviour<DungeonMonster>();
  platform::RegisterBehaviour<DungeonEntry>();
  platform::RegisterBehaviour<DungeonTimer>();
}
}  // namespace bombard
