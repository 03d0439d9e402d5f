#include "platform/engine/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <cmath>
#include <limits>
#include <unordered_map>

namespace bombard::platform {

namespace {

constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
// Below this a box has too little area for a sound mass and a circle is smaller than the contact skin.
constexpr float kMinExtent = b2_linearSlop;

b2BodyType ToBox2d(BodyKind kind) {
  switch (kind) {
    case BodyKind::Static: return b2_staticBody;
    case BodyKind::Kinematic: return b2_kinematicBody;
    case BodyKind::Dynamic: break;
  }
  return b2_dynamicBody;
}

bool Finite(float v) { return std::isfinite(v); }

bool Valid(const BodyDef& def) {
  if (!Finite(def.x) || !Finite(def.y) || !Finite(def.angle) || !Finite(def.gravity_scale)) return false;
  if (def.shape == ShapeKind::Circle) return Finite(def.radius) && def.radius >= kMinExtent;
  return Finite(def.half_w) && Finite(def.half_h) && def.half_w >= kMinExtent && def.half_h >= kMinExtent;
}

}  // namespace

// The world listens to itself: BeginContact only records the pair, since the world is locked while
// it runs and the game must not place or remove anything there.
struct PhysicsWorld::Impl final : b2ContactListener {
  // One per live body. Map nodes keep their address, so the body's user data points at its record.
  struct Record {
    b2Body* body = nullptr;
    uint64_t user = 0;
  };

  explicit Impl(float gravity_y) : world(b2Vec2(0.0f, gravity_y)) {
    world.SetContactListener(this);
    // Nothing on the field is fast or thin enough to pass through the ground within one step (the
    // fastest solid thing, a stone falling the field's height, moves about 0.2 units per step), and
    // the time-of-impact pass was a quarter of the busiest frame.
    world.SetContinuousPhysics(false);
  }

  void BeginContact(b2Contact* contact) override {
    const Record* a = RecordOf(contact->GetFixtureA());
    const Record* b = RecordOf(contact->GetFixtureB());
    found.push_back(ContactPair{a->user, b->user});
  }

  static const Record* RecordOf(b2Fixture* fixture) {
    return reinterpret_cast<const Record*>(fixture->GetBody()->GetUserData().pointer);
  }

  b2Body* Find(BodyId id) const {
    auto it = bodies.find(id);
    return it == bodies.end() ? nullptr : it->second.body;
  }

  b2World world;
  std::unordered_map<BodyId, Record> bodies;
  std::vector<ContactPair> found;  // this step's pairs; kept to reuse its capacity
  // Ids only grow, so an id held by a caller after its body is removed never names another body.
  BodyId next_id = 0;
};

PhysicsWorld::PhysicsWorld(float gravity_y) : impl_(std::make_unique<Impl>(Finite(gravity_y) ? gravity_y : -9.81f)) {}

PhysicsWorld::~PhysicsWorld() = default;

BodyId PhysicsWorld::Create(const BodyDef& def, uint64_t user) {
  if (!Valid(def) || impl_->next_id == std::numeric_limits<BodyId>::max()) return -1;
  const BodyId id = impl_->next_id++;
  Impl::Record& record = impl_->bodies[id];
  record.user = user;

  b2BodyDef body_def;
  body_def.type = ToBox2d(def.kind);
  body_def.position.Set(def.x, def.y);
  body_def.angle = def.angle;
  body_def.gravityScale = def.gravity_scale;
  body_def.userData.pointer = reinterpret_cast<uintptr_t>(&record);
  record.body = impl_->world.CreateBody(&body_def);

  b2PolygonShape box;
  b2CircleShape circle;
  b2FixtureDef fixture_def;
  if (def.shape == ShapeKind::Circle) {
    circle.m_radius = def.radius;
    fixture_def.shape = &circle;
  } else {
    box.SetAsBox(def.half_w, def.half_h);
    fixture_def.shape = &box;
  }
  fixture_def.density = 1.0f;
  fixture_def.isSensor = def.trigger;
  fixture_def.filter.groupIndex = def.group;
  record.body->CreateFixture(&fixture_def);
  return id;
}

void PhysicsWorld::Destroy(BodyId id) {
  auto it = impl_->bodies.find(id);
  if (it == impl_->bodies.end()) return;
  impl_->world.DestroyBody(it->second.body);
  impl_->bodies.erase(it);
}

bool PhysicsWorld::Contains(BodyId id) const { return impl_->bodies.count(id) != 0; }

void PhysicsWorld::SetTransform(BodyId id, float x, float y, float angle) {
  b2Body* body = impl_->Find(id);
  if (!body || !Finite(x) || !Finite(y) || !Finite(angle)) return;
  body->SetTransform(b2Vec2(x, y), angle);
  // A body moved by code has no velocity of its own and falls asleep; two sleeping bodies are never
  // checked against each other, so a bullet moved into a resting monster would never hit it.
  body->SetAwake(true);
}

void PhysicsWorld::SetVelocity(BodyId id, float vx, float vy) {
  b2Body* body = impl_->Find(id);
  if (!body || !Finite(vx) || !Finite(vy)) return;
  body->SetLinearVelocity(b2Vec2(vx, vy));
  body->SetAwake(true);
}

void PhysicsWorld::GetTransform(BodyId id, float* x, float* y, float* angle) const {
  const b2Body* body = impl_->Find(id);
  if (!body) return;
  const b2Vec2& p = body->GetPosition();
  if (x) *x = p.x;
  if (y) *y = p.y;
  if (angle) *angle = body->GetAngle();
}

bool PhysicsWorld::IsDynamic(BodyId id) const {
  const b2Body* body = impl_->Find(id);
  return body && body->GetType() == b2_dynamicBody;
}

void PhysicsWorld::Step(float dt, std::vector<ContactPair>* out) {
  // Collect during the step; the world is locked until it returns.
  impl_->found.clear();
  impl_->world.Step(Finite(dt) && dt > 0 ? dt : 0.0f, kVelocityIterations, kPositionIterations);
  // Hand the pairs out in the order found.
  if (out) out->insert(out->end(), impl_->found.begin(), impl_->found.end());
}

int PhysicsWorld::BodyCount() const { return static_cast<int>(impl_->bodies.size()); }

}  // namespace bombard::platform
