#pragma once
// Falling bodies and trigger contacts for the field (bombs, bullets, monsters, the ground).
//
// Contacts found during a step are collected and handed out after it, so nothing is placed or removed
// while the world is locked. A pair reports a contact only if at least one body is dynamic; a body
// whose only fixture is a trigger falls through the ground but still reports touching it.
//
// Bombs and bullets are projectiles: they meet targets (monsters, the ground) and nothing else, not
// each other and not the stones of a death effect. The world never pairs them with one another, so a
// step costs in proportion to the projectiles in flight, however closely they fall together.
#include <cstdint>
#include <memory>
#include <vector>

namespace bombard::platform {

enum class BodyKind : uint8_t { Static, Kinematic, Dynamic };
enum class ShapeKind : uint8_t { Box, Circle };
// Whom a body meets. A field body (a stone, a test body) meets field bodies and targets; a target
// meets everything; a projectile meets targets only, and never pushes (it is always a trigger).
enum class BodyRole : uint8_t { Field, Target, Projectile };

struct BodyDef {
  BodyKind kind = BodyKind::Dynamic;
  ShapeKind shape = ShapeKind::Box;
  float x = 0, y = 0;           // world position, in world units
  float angle = 0;              // radians
  float half_w = 0.5f, half_h = 0.5f;  // box half extents
  float radius = 0.5f;          // circle
  bool trigger = true;          // reports contacts without pushing back
  float gravity_scale = 1;
  // Bodies that share a negative group never touch each other; bodies that share a positive one
  // always do (when their roles meet).
  int16_t group = 0;
  BodyRole role = BodyRole::Field;
};

using BodyId = int32_t;  // -1 is no body

struct ContactPair {
  uint64_t a = 0, b = 0;  // the user ids given at creation
};

class PhysicsWorld {
 public:
  // A world pulling down at `gravity_y` units/s^2; a non-finite value takes the default.
  explicit PhysicsWorld(float gravity_y = -9.81f);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // Adds a body; `user` comes back in contacts. Ids are never reused within a world. Returns -1 when
  // `def` has a non-finite number or an extent below 0.005 units, or once 2^31 - 1 ids are spent.
  // Not to be called during Step.
  BodyId Create(const BodyDef& def, uint64_t user);
  // Removes a body; an id already removed (say, a bomb that hit two things in one step) is ignored.
  // Not to be called during Step.
  void Destroy(BodyId id);
  // Whether `id` names a body that has not been removed.
  bool Contains(BodyId id) const;
  // Moves a body (teleport) and wakes it, so the next step finds what it now overlaps; keeps its
  // velocity. Unknown ids and non-finite numbers are ignored.
  void SetTransform(BodyId id, float x, float y, float angle);
  // Sets a body's velocity in units/s and wakes it. Unknown ids and non-finite numbers are ignored.
  void SetVelocity(BodyId id, float vx, float vy);
  // Reads a body's position and angle; null outputs are skipped, and nothing is written for an
  // unknown id.
  void GetTransform(BodyId id, float* x, float* y, float* angle) const;
  bool IsDynamic(BodyId id) const;  // false for an unknown id
  // Takes a body out of the world or puts it back (bodies start in it). Out of the world it keeps
  // its place and velocity but neither moves nor touches anything; put back, what it overlaps is
  // reported on the next step. Unknown ids are ignored.
  void SetEnabled(BodyId id, bool enabled);

  // Advances by `dt` seconds and appends each pair that began touching during the step to `out`:
  // pairs touching where the bodies stand as the step begins (made, moved by code, or carried there
  // by the last step), before anything moves. First the pairs of field bodies and targets, in the
  // order found, `a` and `b` in no fixed order; then each projectile's, the projectiles oldest first
  // and each one's targets oldest first, with the projectile as `a`. A pair is reported once until
  // it separates. A negative or non-finite `dt` steps by 0 (contacts are still found).
  void Step(float dt, std::vector<ContactPair>* out);
  int BodyCount() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace bombard::platform
