/*
 * Steps a selected animation id with the arrow keys and places the effects that animation events
 * ask for. Frame changes CurrentID, then ChangeAnim compares it with AnimID and plays the new
 * state when they differ. Each event name is bound to an Event<I> instance, which passes its table
 * index to PlaceEffect. Placed effects are held twice, as pointers in EffectTmpList and as ids in
 * placed_; the ids decide what still exists, because an effect can remove itself between frames.
 */
#include "preview/GameManager.h"

#include <utility>

#include "combat/DestroyEffect.h"
#include "platform/engine/Input.h"
#include "platform/engine/Scene.h"
#include "preview/Animator.h"

namespace bombard {

GameManager* GameManager::Gm = nullptr;

namespace {

// An event's bound name, and whether its effect is placed free in the world instead of as a child
// of its anchor.
struct EventRow {
  const char* name;
  bool free;
};
// The row index is also the index into EffectTemplateGroup and EffectPosGroup, so reordering rows
// without both lists would pair events with the wrong effects.
constexpr EventRow kEvents[GameManager::kEffects] = {
    {"Run_AnimEvent", false},          {"hit_S_AnimEvent", false},
    {"hit_M_AnimEvent", false},        {"hit_L_AnimEvent", false},
    {"hit_Arrow_AnimEvent", false},    {"KnockBack_AnimEvent", false},
    {"Jump_AnimEvent", false},         {"Punch_AnimEvent", false},
    {"Spell_AnimEvent", false},        {"MagicCasting_AnimEvent", false},
    {"Explosion_S_AnimEvent", true},   {"Explosion_L_AnimEvent", true},
    {"Explosion_Magic_AnimEvent", true}, {"Sword_Cut_Small_AnimEvent", false},
    {"Sword_Thrust_Small_AnimEvent", false}, {"Sword_Cut_Medium_AnimEvent", false},
    {"Sword_Thrust_Medium_AnimEvent", false}, {"Sword_Cut_L_AnimEvent", false},
    {"Sword_Thrust_L_AnimEvent", false}, {"Guard_hit_AnimEvent", false},
    {"Gun_Shoot_AnimEvent", true},     {"Gun_Shoot1_AnimEvent", true},
    {"Gun_Shoot2_AnimEvent", true},    {"Stun_AnimEvent", false},
    {"Confusion_AnimEvent", false},
};

// Label shown, then the state played, by id - 1.
constexpr std::pair<const char*, const char*> kAnims[GameManager::kAnimations] = {
    {"Idle", "Idle"},
    {"Run_Smoke", "Run"},
    {"Hit_White_Small", "Hit"},
    {"Hit_White_Medium", "Hit M"},
    {"Hit_White_Large", "Hit L"},
    {"Arrow_Hit", "Hit_Arrow"},
    {"Die", "Die"},
    {"Jump", "Jump"},
    {"Punch", "Punch"},
    {"Spell", "Spell"},
    {"Casting", "Casting"},
    {"Explosion_S", "Throw_Grenade"},
    {"Explosion_M", "Throw_Grenade_2"},
    {"Magic_Smoke", "Throw_Magic"},
    {"Attack_Dagger", "Attack_Dagger"},
    {"Attack2_Dagger", "Attack2_Dagger"},
    {"Attack_Sword", "Attack_Sword"},
    {"Attack2_Sword", "Attack2_Sword"},
    {"Attack_Spear", "Attack_Spear"},
    {"Attack2_Spear", "Attack2_Spear"},
    {"Guard_Hit", "Guard_Hit"},
    {"GunShot", "GunShot"},
    {"GunShot 1", "GunShot 1"},
    {"GunShot 2", "GunShot 2"},
    {"Stun", "Stun"},
    {"Confusion", "Confusion"},
};

// Registers one operation per table row. The index selects the Event<I> instance and so must be a
// compile-time constant, hence the integer sequence and the fold over it.
template <int... I>
void DescribeEvents(platform::Describer<GameManager>& d, std::integer_sequence<int, I...>) {
  (d.op(kEvents[I].name, &GameManager::Event<I>), ...);
}

}  // namespace

const char* GameManager::EventName(int i) { return i >= 0 && i < kEffects ? kEvents[i].name : ""; }
bool GameManager::EventFree(int i) { return i >= 0 && i < kEffects && kEvents[i].free; }
// Ids start at 1: id 2 reads row 1, label Run_Smoke and state Run. An id outside the table gives
// empty text.
const char* GameManager::AnimLabel(int id) { return id >= 1 && id <= kAnimations ? kAnims[id - 1].first : ""; }
const char* GameManager::AnimState(int id) { return id >= 1 && id <= kAnimations ? kAnims[id - 1].second : ""; }

void GameManager::Describe(platform::Describer<GameManager>& d) {
  d.field("EffectID", &GameManager::EffectID)
      .field("CurrentID", &GameManager::CurrentID)
      .field("Text_Anim", &GameManager::Text_Anim)
      .field("Text_Count", &GameManager::Text_Count)
      .field("UI_Image_Arrow", &GameManager::UI_Image_Arrow)
      .field("AnimID", &GameManager::AnimID)
      .field("EffectTemplateGroup", &GameManager::EffectTemplateGroup)
      .field("EffectPosGroup", &GameManager::EffectPosGroup)
      .field("EffectTmpList", &GameManager::EffectTmpList)
      .op("InitEffect", &GameManager::InitEffect);
  DescribeEvents(d, std::make_integer_sequence<int, kEffects>{});
}

GameManager::~GameManager() {
  // Clears the pointer only if it is still this one: if B was created after A, destroying A leaves
  // Gm at B.
  if (Gm == this) Gm = nullptr;
}

void GameManager::Created() { Gm = this; }

void GameManager::Started() {
  for (platform::GameObject* c : object().children())
    if (c->name == "model") m_Anim = c->Get<Animator>();
}

void GameManager::Tint(size_t arrow, uint8_t level) {
  if (arrow < UI_Image_Arrow.size() && UI_Image_Arrow[arrow] && UI_Image_Arrow[arrow]->image)
    UI_Image_Arrow[arrow]->image->color = {level, level, level, 255};
}

void GameManager::ShowCount() {
  if (Text_Count && Text_Count->label) Text_Count->label->text = std::to_string(CurrentID) + "/26";
}

void GameManager::Frame() {
  Prune();
  const platform::Input& in = scene().input();
  bool wrapped = false;
  if (in.KeyWentDown(platform::Key::Right)) {
    InitEffect();
    Tint(1, 180);
    // With EffectID 23, a press at 22 selects 23 and a press at 23 wraps to 1; Left mirrors this,
    // going from 1 to 23.
    wrapped = CurrentID >= EffectID;
    CurrentID = wrapped ? 1 : CurrentID + 1;
    ShowCount();
  } else if (in.KeyWentDown(platform::Key::Left)) {
    InitEffect();
    Tint(0, 180);
    wrapped = CurrentID - 1 <= 0;
    CurrentID = wrapped ? EffectID : CurrentID - 1;
    ShowCount();
  }
  if (wrapped) return;  // the release check and the new animation wait for the next frame
  if (in.KeyWentUp(platform::Key::Right) || in.KeyWentUp(platform::Key::Left)) InitColor();
  ChangeAnim();
}

void GameManager::InitColor() {
  Tint(0, 255);
  Tint(1, 255);
}

void GameManager::ChangeAnim() {
  // The first test keeps a playing animation from restarting on the next frame. AnimID starts at 0
  // and CurrentID at 1, so by default the first frame plays Idle.
  if (CurrentID == AnimID || CurrentID < 1 || CurrentID > kAnimations) return;
  if (m_Anim) m_Anim->Play(AnimState(CurrentID));
  if (Text_Anim && Text_Anim->label) Text_Anim->label->text = AnimLabel(CurrentID);
  AnimID = CurrentID;
}

void GameManager::CreateEffect(platform::Template* effect, platform::GameObject* Pos) {
  if (!effect || !Pos) return;
  platform::GameObject* copy = scene().Place(*effect, Pos);
  copy->local_position = {0, 0, -10};
  Keep(copy);
}

// Pointer and id are added together, so the two lists stay in the same order.
void GameManager::Keep(platform::GameObject* effect) {
  effect->Add<DestroyEffect>()->Created();
  EffectTmpList.push_back(effect);
  placed_.push_back(effect->id());
}

// Rebuilds both lists from the ids at the start of each frame. The old pointers are not read,
// since their objects may be gone.
void GameManager::Prune() {
  // Effects that removed themselves leave the list by id (their objects are gone).
  std::vector<platform::GameObject*> live;
  std::vector<uint64_t> ids;
  for (uint64_t id : placed_)
    if (platform::GameObject* o = scene().ById(id)) live.push_back(o), ids.push_back(id);
  EffectTmpList = std::move(live);
  placed_ = std::move(ids);
}

void GameManager::PlaceEffect(int i) {
  // A negative i becomes a huge size_t and fails the bound too, so nothing is placed.
  platform::Template* effect = size_t(i) < EffectTemplateGroup.size() ? EffectTemplateGroup[size_t(i)] : nullptr;
  platform::GameObject* pos = size_t(i) < EffectPosGroup.size() ? EffectPosGroup[size_t(i)] : nullptr;
  if (!effect || !pos) return;
  if (!EventFree(i)) {
    CreateEffect(effect, pos);
    return;
  }
  // A free effect takes the anchor's world position at this moment and is not attached to the
  // figure.
  platform::GameObject* copy = scene().Place(*effect, pos->WorldPosition(), platform::Quat{});
  copy->local_scale = pos->WorldScale();  // the size it has on the figure, in pixels
  Keep(copy);
}

void GameManager::InitEffect() {
  // Goes by id because an effect may have removed itself since the last Prune, which would leave
  // its stored pointer dangling.
  for (uint64_t id : placed_)
    if (platform::GameObject* o = scene().ById(id)) scene().Remove(o);
  EffectTmpList.clear();
  placed_.clear();
}

}  // namespace bombard
