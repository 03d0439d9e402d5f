/*
 * Composes world transforms from the parent chain, and converts world placements back to the
 * parent-relative values that are stored. No world transform is cached, so each read walks up to
 * the root again, while visibility is cached in visible_ and pushed down the tree when SetActive
 * changes something. The setters here that move or turn an object also raise moved_, which lets
 * its body follow before the next physics step.
 */
#include "platform/engine/GameObject.h"

#include "platform/engine/Scene.h"

namespace bombard::platform {

// The object must already be placed in a scene: a template's object has a null scene, and this
// dereferences it.
Scene& Behaviour::scene() const { return *object_->scene(); }

// The result is false on every path, so a caller can report the gap and fail a condition in one
// expression.
bool Behaviour::Missing(const char* field, const char* op) const {
  const std::string& cls = Type().name;
  const std::string path = object_ ? object_->Path() : std::string();
  if (object_ && object_->scene())
    object_->scene()->Report(cls + "." + op + " does nothing: its reference " + field + " is not set; give the " +
                             cls + " of \"" + path + "\" a \"" + field + "\" in the scene's content");
  return false;
}

Behaviour* GameObject::AddBehaviour(std::unique_ptr<Behaviour> b) {
  // The owner is set before Register runs, so the scene receives a behaviour that already knows
  // its object.
  b->object_ = this;
  behaviours_.push_back(std::move(b));
  if (scene_) scene_->Register(behaviours_.back().get());
  return behaviours_.back().get();
}

Behaviour* GameObject::GetByType(const BehaviourType& type) const {
  for (auto& b : behaviours_)
    if (type.is(*b)) return b.get();
  return nullptr;
}

void GameObject::SetVisibleRecursive(bool parent_visible, std::vector<GameObject*>* newly_shown) {
  const bool now = parent_visible && active_self_;
  // The old visible_ must be read before it is overwritten, since only a change from hidden to
  // shown counts. Parents are appended before their children.
  if (now && !visible_ && newly_shown) newly_shown->push_back(this);
  visible_ = now;
  for (GameObject* c : children_) c->SetVisibleRecursive(now, newly_shown);
}

void GameObject::SetActive(bool active) {
  if (active_self_ == active) return;
  active_self_ = active;
  std::vector<GameObject*> shown;
  // Under a hidden parent the new flag is stored but nothing becomes visible, so the list stays
  // empty.
  SetVisibleRecursive(parent_ ? parent_->visible_ : true, &shown);
  // The scene is told after the whole subtree is updated, so visible() is already right for every
  // object in the list.
  if (scene_ && !shown.empty()) scene_->OnShown(shown);
}

namespace {

// Most of the field never turns: an unturned level skips the rotation's arithmetic, which would
// give the same numbers.
bool Unturned(const Quat& q) { return q.x == 0 && q.y == 0 && q.z == 0 && q.w == 1; }

// Takes the world transform (p, r, s) of an object's parent (or the world's own for a root) to the
// object's: one level of the walk from the root down. `turned` is !Unturned(r), kept along.
inline void ComposeLevel(const GameObject& o, Vec3& p, Quat& r, Vec3& s, bool& turned) {
  // The offset uses the parent's scale and rotation, so it is taken before this object's own are
  // folded in. With an unturned parent at x 10 and scale 2, a local x of 3 lands at 16.
  const Vec3 step = Scale(s, o.local_position);
  p = p + (turned ? r.Rotate(step) : step);
  if (!Unturned(o.local_rotation)) {
    r = turned ? r * o.local_rotation : o.local_rotation;
    turned = !Unturned(r);
  }
  s = Scale(s, o.local_scale);
}

}  // namespace

void GameObject::WorldTransform(Vec3* position, Quat* rotation, Vec3* scale) const {
  // Root first: gather the chain, then compose downwards.
  const GameObject* chain[64];
  int n = 0;
  for (const GameObject* o = this; o && n < 64; o = o->parent_) chain[n++] = o;
  Vec3 p;
  Quat r;
  Vec3 s{1, 1, 1};
  bool turned = false;
  for (int i = n - 1; i >= 0; --i) ComposeLevel(*chain[i], p, r, s, turned);
  if (position) *position = p;
  if (rotation) *rotation = r;
  if (scale) *scale = s;
}

void GameObject::ParentTransform(Vec3* position, Quat* rotation, Vec3* scale) const {
  if (parent_) {
    parent_->WorldTransform(position, rotation, scale);
  } else {
    *position = Vec3{};
    *rotation = Quat{};
    *scale = Vec3{1, 1, 1};
  }
}

// Undoes ComposeLevel in reverse order: subtract the parent's position, turn back, then divide by
// its scale. An unturned parent at x 10 with scale 2 turns world x 16 into local x 3.
void GameObject::PlaceAt(const Vec3& p, const Vec3& pp, const Quat& r, const Vec3& s) {
  moved_ = true;
  if (!parent_) {
    local_position = p;
    return;
  }
  // For a unit quaternion the conjugate is the inverse.
  const Quat inv{-r.x, -r.y, -r.z, r.w};
  const Vec3 d = inv.Rotate(p - pp);
  // An axis the parent scales to zero has no way back, so its local coordinate becomes 0 instead
  // of a division by zero.
  local_position = {s.x != 0 ? d.x / s.x : 0, s.y != 0 ? d.y / s.y : 0, s.z != 0 ? d.z / s.z : 0};
}

void GameObject::RiseAlongUp(float distance) {
  // The parent's transform is walked once and serves both the object's own and the way back.
  Vec3 pp, ps;
  Quat pr;
  ParentTransform(&pp, &pr, &ps);
  Vec3 p = pp, s = ps;
  Quat r = pr;
  bool turned = !Unturned(r);
  ComposeLevel(*this, p, r, s, turned);
  // The rotated up vector keeps length 1, so distance is in world units whatever the scales are.
  PlaceAt(p + r.Rotate({0, 1, 0}) * distance, pp, pr, ps);
}

void GameObject::SetWorldXY(float x, float y) {
  Vec3 pp, ps;
  Quat pr;
  ParentTransform(&pp, &pr, &ps);
  SetWorldXY(x, y, pp, pr, ps);
}

void GameObject::SetWorldXY(float x, float y, const Vec3& pp, const Quat& pr, const Vec3& ps) {
  Vec3 p = pp, s = ps;
  Quat r = pr;
  bool turned = !Unturned(r);
  ComposeLevel(*this, p, r, s, turned);
  PlaceAt({x, y, p.z}, pp, pr, ps);
}

Vec3 GameObject::WorldPosition() const {
  Vec3 p;
  WorldTransform(&p, nullptr, nullptr);
  return p;
}

Quat GameObject::WorldRotation() const {
  Quat r;
  WorldTransform(nullptr, &r, nullptr);
  return r;
}

Vec3 GameObject::WorldScale() const {
  Vec3 s;
  WorldTransform(nullptr, nullptr, &s);
  return s;
}

void GameObject::SetWorldPosition(const Vec3& p) {
  if (!parent_) {
    moved_ = true;
    local_position = p;
    return;
  }
  Vec3 pp, s;
  Quat r;
  parent_->WorldTransform(&pp, &r, &s);
  PlaceAt(p, pp, r, s);
}

void GameObject::SetWorldRotation(const Quat& q) {
  moved_ = true;
  if (!parent_) {
    local_rotation = q;
    return;
  }
  const Quat r = parent_->WorldRotation();
  // World rotation is parent times local, so the parent's inverse goes on the left; quaternion
  // products do not commute.
  local_rotation = Quat{-r.x, -r.y, -r.z, r.w} * q;
}

GameObject* GameObject::Child(const std::string& n) const {
  for (GameObject* c : children_)
    if (c->name == n) return c;
  return nullptr;
}

std::string GameObject::Path() const { return parent_ ? parent_->Path() + "/" + name : name; }

}  // namespace bombard::platform
