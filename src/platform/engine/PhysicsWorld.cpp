#include "platform/engine/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <algorithm>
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

// A bomb or a bullet: moved here rather than by Box2D, and tested only against the targets, so the
// pair finder never sees projectiles near one another. It moves as a lone Box2D body of the same
// shape would: the same mass, the same integration and the same speed limit per step.
struct Projectile {
  BodyId id = -1;
  uint64_t user = 0;
  BodyKind kind = BodyKind::Dynamic;
  int16_t group = 0;
  bool circle = false;
  bool alive = true;
  bool enabled = true;
  b2CircleShape circle_shape;
  b2PolygonShape box_shape;
  float gravity_scale = 1;
  float mass = 0, inv_mass = 0;
  b2Vec2 local_center{0, 0};
  b2Vec2 center{0, 0};  // of mass, in the world
  float angle = 0;
  b2Vec2 velocity{0, 0};
  b2Transform xf;
  std::vector<BodyId> touching;  // the targets it touched after the last step, oldest first

  const b2Shape* shape() const {
    return circle ? static_cast<const b2Shape*>(&circle_shape) : static_cast<const b2Shape*>(&box_shape);
  }
  void Place(b2Vec2 p, float a) {
    xf.Set(p, a);
    center = b2Mul(xf, local_center);
    angle = a;
  }
};

// The world listens to itself: BeginContact only records the pair, since the world is locked while
// it runs and the game must not place or remove anything there.
struct PhysicsWorld::Impl final : b2ContactListener, b2QueryCallback {
  // One per live body. Map nodes keep their address, so the body's user data points at its record.
  struct Record {
    b2Body* body = nullptr;  // null for a projectile
    Projectile* projectile = nullptr;
    uint64_t user = 0;
    BodyId id = -1;
    BodyRole role = BodyRole::Field;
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

  // The targets whose boxes overlap the projectile's, as candidates for the exact test.
  bool ReportFixture(b2Fixture* fixture) override {
    const Record* r = RecordOf(fixture);
    if (r->role == BodyRole::Target) candidates.push_back(fixture);
    return true;
  }

  static const Record* RecordOf(b2Fixture* fixture) {
    return reinterpret_cast<const Record*>(fixture->GetBody()->GetUserData().pointer);
  }

  b2Body* Find(BodyId id) const {
    auto it = bodies.find(id);
    return it == bodies.end() ? nullptr : it->second.body;
  }
  Projectile* FindProjectile(BodyId id) const {
    auto it = bodies.find(id);
    return it == bodies.end() ? nullptr : it->second.projectile;
  }

  // Whether a projectile and a target may touch: one of them moves by itself, and no shared negative
  // group keeps them apart.
  static bool Meets(const Projectile& p, const b2Body& target) {
    if (p.kind != BodyKind::Dynamic && target.GetType() != b2_dynamicBody) return false;
    const b2Filter& f = target.GetFixtureList()->GetFilterData();
    if (p.group != 0 && p.group == f.groupIndex) return p.group > 0;
    return true;
  }

  // Appends the targets `p` begins to touch where it stands now, and remembers what it touches.
  void Touch(Projectile& p) {
    b2AABB box;
    p.shape()->ComputeAABB(&box, p.xf, 0);
    candidates.clear();
    world.QueryAABB(this, box);
    touches.clear();
    for (b2Fixture* fixture : candidates) {
      const b2Body& target = *fixture->GetBody();
      if (!Meets(p, target)) continue;
      if (b2TestOverlap(p.shape(), 0, fixture->GetShape(), 0, p.xf, target.GetTransform()))
        touches.push_back(RecordOf(fixture));
    }
    // The tree hands candidates out in its own order; reports go oldest target first.
    std::sort(touches.begin(), touches.end(), [](const Record* a, const Record* b) { return a->id < b->id; });
    for (const Record* t : touches)
      if (!std::binary_search(p.touching.begin(), p.touching.end(), t->id))
        projectile_found.push_back(ContactPair{p.user, t->user});
    p.touching.clear();
    for (const Record* t : touches) p.touching.push_back(t->id);
  }

  // One step of a lone Box2D body: gravity, then the per-step speed limit, then the move.
  void Move(Projectile& p, float h) const {
    if (p.kind == BodyKind::Static) return;
    b2Vec2 v = p.velocity;
    if (p.kind == BodyKind::Dynamic) v += h * p.inv_mass * (p.gravity_scale * p.mass * world.GetGravity());
    const b2Vec2 translation = h * v;
    if (b2Dot(translation, translation) > b2_maxTranslationSquared) v *= b2_maxTranslation / translation.Length();
    p.velocity = v;
    p.center += h * v;
    p.xf.q.Set(p.angle);
    p.xf.p = p.center - b2Mul(p.xf.q, p.local_center);
  }

  bool AnyAwake() const {
    for (const b2Body* b = world.GetBodyList(); b; b = b->GetNext())
      if (b->IsAwake() && b->IsEnabled()) return true;
    return false;
  }

  b2World world;
  std::unordered_map<BodyId, Record> bodies;
  // Every projectile, oldest first; removed ones are dropped at the next step.
  std::vector<std::unique_ptr<Projectile>> projectiles;
  bool projectiles_removed = false;
  std::vector<ContactPair> found;             // this step's pairs from Box2D; kept to reuse its capacity
  std::vector<ContactPair> projectile_found;  // this step's projectile pairs
  std::vector<b2Fixture*> candidates;
  std::vector<const Record*> touches;
  // Ids only grow, so an id held by a caller after its body is removed never names another body.
  BodyId next_id = 0;
};

PhysicsWorld::PhysicsWorld(float gravity_y) : impl_(std::make_unique<Impl>(Finite(gravity_y) ? gravity_y : -9.81f)) {}

PhysicsWorld::~PhysicsWorld() = default;

namespace {

void MakeShape(const BodyDef& def, b2CircleShape* circle, b2PolygonShape* box) {
  if (def.shape == ShapeKind::Circle) circle->m_radius = def.radius;
  else box->SetAsBox(def.half_w, def.half_h);
}

}  // namespace

BodyId PhysicsWorld::Create(const BodyDef& def, uint64_t user) {
  if (!Valid(def) || impl_->next_id == std::numeric_limits<BodyId>::max()) return -1;
  const BodyId id = impl_->next_id++;
  Impl::Record& record = impl_->bodies[id];
  record.user = user;
  record.id = id;
  record.role = def.role;

  if (def.role == BodyRole::Projectile) {
    auto p = std::make_unique<Projectile>();
    p->id = id;
    p->user = user;
    p->kind = def.kind;
    p->group = def.group;
    p->circle = def.shape == ShapeKind::Circle;
    MakeShape(def, &p->circle_shape, &p->box_shape);
    p->gravity_scale = def.gravity_scale;
    if (def.kind == BodyKind::Dynamic) {
      // As Box2D weighs a body of density 1.
      b2MassData mass;
      p->shape()->ComputeMass(&mass, 1.0f);
      p->mass = mass.mass;
      b2Vec2 local_center = mass.mass * mass.center;
      if (p->mass > 0) {
        p->inv_mass = 1.0f / p->mass;
        local_center *= p->inv_mass;
      } else {
        p->mass = p->inv_mass = 1;
      }
      p->local_center = local_center;
    }
    p->Place(b2Vec2(def.x, def.y), def.angle);
    record.projectile = p.get();
    impl_->projectiles.push_back(std::move(p));
    return id;
  }

  b2BodyDef body_def;
  body_def.type = ToBox2d(def.kind);
  body_def.position.Set(def.x, def.y);
  body_def.angle = def.angle;
  body_def.gravityScale = def.gravity_scale;
  body_def.userData.pointer = reinterpret_cast<uintptr_t>(&record);
  record.body = impl_->world.CreateBody(&body_def);

  b2PolygonShape box;
  b2CircleShape circle;
  MakeShape(def, &circle, &box);
  b2FixtureDef fixture_def;
  fixture_def.shape = def.shape == ShapeKind::Circle ? static_cast<const b2Shape*>(&circle) : &box;
  fixture_def.density = 1.0f;
  fixture_def.isSensor = def.trigger;
  fixture_def.filter.groupIndex = def.group;
  record.body->CreateFixture(&fixture_def);
  return id;
}

void PhysicsWorld::Destroy(BodyId id) {
  auto it = impl_->bodies.find(id);
  if (it == impl_->bodies.end()) return;
  if (Projectile* p = it->second.projectile) {
    p->alive = false;
    impl_->projectiles_removed = true;
  } else {
    impl_->world.DestroyBody(it->second.body);
  }
  impl_->bodies.erase(it);
}

bool PhysicsWorld::Contains(BodyId id) const { return impl_->bodies.count(id) != 0; }

void PhysicsWorld::SetTransform(BodyId id, float x, float y, float angle) {
  if (!Finite(x) || !Finite(y) || !Finite(angle)) return;
  if (Projectile* p = impl_->FindProjectile(id)) return p->Place(b2Vec2(x, y), angle);
  b2Body* body = impl_->Find(id);
  if (!body) return;
  body->SetTransform(b2Vec2(x, y), angle);
  // A body moved by code has no velocity of its own and falls asleep; two sleeping bodies are never
  // checked against each other, so a bullet moved into a resting monster would never hit it.
  body->SetAwake(true);
}

void PhysicsWorld::SetVelocity(BodyId id, float vx, float vy) {
  if (!Finite(vx) || !Finite(vy)) return;
  if (Projectile* p = impl_->FindProjectile(id)) {
    if (p->kind != BodyKind::Static) p->velocity = b2Vec2(vx, vy);
    return;
  }
  b2Body* body = impl_->Find(id);
  if (!body) return;
  body->SetLinearVelocity(b2Vec2(vx, vy));
  body->SetAwake(true);
}

void PhysicsWorld::GetTransform(BodyId id, float* x, float* y, float* angle) const {
  auto it = impl_->bodies.find(id);
  if (it == impl_->bodies.end()) return;
  b2Vec2 p;
  float a;
  if (const Projectile* q = it->second.projectile) {
    p = q->xf.p;
    a = q->angle;
  } else {
    p = it->second.body->GetPosition();
    a = it->second.body->GetAngle();
  }
  if (x) *x = p.x;
  if (y) *y = p.y;
  if (angle) *angle = a;
}

bool PhysicsWorld::IsDynamic(BodyId id) const {
  auto it = impl_->bodies.find(id);
  if (it == impl_->bodies.end()) return false;
  if (const Projectile* p = it->second.projectile) return p->kind == BodyKind::Dynamic;
  return it->second.body->GetType() == b2_dynamicBody;
}

void PhysicsWorld::Step(float dt, std::vector<ContactPair>* out) {
  Impl& w = *impl_;
  const float h = Finite(dt) && dt > 0 ? dt : 0.0f;
  if (w.projectiles_removed) {
    std::erase_if(w.projectiles, [](const std::unique_ptr<Projectile>& p) { return !p->alive; });
    w.projectiles_removed = false;
  }
  // Where everything stands now decides this step's contacts, as it does inside Box2D's step.
  w.projectile_found.clear();
  for (const auto& p : w.projectiles)
    if (p->enabled) w.Touch(*p);
  // Collect during the step; the world is locked until it returns. With every Box2D body asleep or
  // static (a monster standing still, the ground) its step would move nothing and find nothing:
  // pairs of two such bodies are never tested. Skipped then, so an idle field costs nothing there.
  w.found.clear();
  if (w.AnyAwake()) w.world.Step(h, kVelocityIterations, kPositionIterations);
  if (h > 0)
    for (const auto& p : w.projectiles)
      if (p->enabled) w.Move(*p, h);
  // Hand the pairs out in the order found.
  if (out) {
    out->insert(out->end(), w.found.begin(), w.found.end());
    out->insert(out->end(), w.projectile_found.begin(), w.projectile_found.end());
  }
}

void PhysicsWorld::SetEnabled(BodyId id, bool enabled) {
  auto it = impl_->bodies.find(id);
  if (it == impl_->bodies.end()) return;
  if (Projectile* p = it->second.projectile) {
    p->enabled = enabled;
    p->touching.clear();
  } else {
    it->second.body->SetEnabled(enabled);
  }
}

int PhysicsWorld::BodyCount() const { return static_cast<int>(impl_->bodies.size()); }

}  // namespace bombard::platform
