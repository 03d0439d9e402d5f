#pragma once
// A scene object: a name, a tag, shown or hidden, a transform under a parent, optional controls and
// a body, and behaviours.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Controls.h"
#include "platform/engine/Math.h"
#include "platform/engine/PhysicsWorld.h"

namespace bombard::platform {

class Scene;

class GameObject {
 public:
  std::string name;
  std::string tag;

  // Transform, relative to the parent.
  Vec3 local_position;
  Quat local_rotation;
  Vec3 local_scale{1, 1, 1};
  // Layout box in the parent's units (drawing and hit-testing); centred on the position.
  float width = 0, height = 0;
  // How the object stands among the others when drawn and touched. Field: the field's own layer;
  // copies placed at the root (bombs, explosions, effects) are drawn right after its subtree, so
  // what comes after it (panels, dialogs) stands above them. Modal: while shown, everything drawn
  // before it is dimmed and takes no finger. Top: a copy placed at the root with it is drawn above
  // every panel but under a shown dialog (the touch ring).
  enum class Layer : uint8_t { Plain, Field, Modal, Top };
  Layer layer = Layer::Plain;

  // Optional parts. A control is an object that has one of these.
  std::optional<Image> image;
  std::optional<Label> label;
  std::optional<Slider> slider;
  std::optional<Button> button;
  std::optional<InputField> input;
  std::optional<Dropdown> dropdown;
  std::optional<BodyDef> body_def;  // a physics body is made from this when placed in a scene

  GameObject* parent() const { return parent_; }
  const std::vector<GameObject*>& children() const { return children_; }
  const std::vector<std::unique_ptr<Behaviour>>& behaviours() const { return behaviours_; }
  uint64_t id() const { return id_; }
  Scene* scene() const { return scene_; }  // null for a template's object

  bool active_self() const { return active_self_; }
  // Shown, with every ancestor shown too.
  bool visible() const { return visible_; }
  bool removed() const { return removed_; }  // marked for removal at the end of the frame

  // Shows or hides the object. Becoming visible runs the Shown step of every behaviour that becomes
  // visible with it, at once.
  void SetActive(bool active);

  // Adds a behaviour (before the object is placed, or during content building).
  template <class T>
  T* Add() {
    auto b = std::make_unique<T>();
    T* raw = b.get();
    AddBehaviour(std::move(b));
    return raw;
  }
  Behaviour* AddBehaviour(std::unique_ptr<Behaviour> b);
  // The first behaviour of class T (or derived), or null.
  template <class T>
  T* Get() const {
    for (auto& b : behaviours_)
      if (auto* t = dynamic_cast<T*>(b.get())) return t;
    return nullptr;
  }
  Behaviour* GetByType(const BehaviourType& type) const;

  // World transform, through every parent, in one pass.
  void WorldTransform(Vec3* position, Quat* rotation, Vec3* scale) const;
  Vec3 WorldPosition() const;
  Quat WorldRotation() const;
  Vec3 WorldScale() const;
  void SetWorldPosition(const Vec3& p);
  void SetWorldRotation(const Quat& q);
  // Moves by `delta` in world units.
  void TranslateWorld(const Vec3& delta) { SetWorldPosition(WorldPosition() + delta); }
  // Moves `distance` world units along its own up axis: TranslateWorld(Up() * distance), walking
  // the parents once.
  void RiseAlongUp(float distance);
  // Moves to world x and y, keeping its world z: SetWorldPosition({x, y, WorldPosition().z}),
  // walking the parents once.
  void SetWorldXY(float x, float y);
  // The same under a parent whose world transform is known to be (pp, pr, ps).
  void SetWorldXY(float x, float y, const Vec3& pp, const Quat& pr, const Vec3& ps);
  // The parent's world transform, or the world's own for a root.
  void ParentTransform(Vec3* position, Quat* rotation, Vec3* scale) const;
  // The object's own up axis in the world.
  Vec3 Up() const { return WorldRotation().Rotate({0, 1, 0}); }

  // A child by name (direct children only), or null.
  GameObject* Child(const std::string& n) const;
  // The path from the root, "Canvas/Battle/BossButton".
  std::string Path() const;

  // The body of this object in the scene's physics world, -1 when none.
  BodyId body() const { return body_; }
  // Marks the transform as moved by code so the body follows it before the next physics step.
  void MarkMoved() { moved_ = true; }

 private:
  friend class Scene;
  friend class Template;
  void SetVisibleRecursive(bool parent_visible, std::vector<GameObject*>* newly_shown);
  // Puts the object at world position `p` under a parent whose world transform is (pp, r, s).
  void PlaceAt(const Vec3& p, const Vec3& pp, const Quat& r, const Vec3& s);

  uint64_t id_ = 0;
  uint64_t order_ = 0;  // placement order
  Scene* scene_ = nullptr;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  std::vector<std::unique_ptr<Behaviour>> behaviours_;
  bool active_self_ = true;
  bool visible_ = true;
  bool removed_ = false;
  bool moved_ = false;
  BodyId body_ = -1;
  bool body_enabled_ = true;  // whether the body takes part in the world (the object is shown)
  float body_x_ = 0, body_y_ = 0;  // where the body was when last synced with the object
};

}  // namespace bombard::platform
