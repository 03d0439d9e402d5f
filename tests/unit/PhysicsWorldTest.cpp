// The physics facts the field relies on: who reports contacts with whom, how often, and that a
// bomb, a bullet and a monster behave as the combat code expects.
#include "platform/engine/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace bombard::platform {
namespace {

constexpr float kDt = 1.0f / 50.0f;
// User ids well away from the body ids, so a mix-up between the two shows.
constexpr uint64_t kGround = 0xA000'0000'0000'0001ull;
constexpr uint64_t kMonster = 0xA000'0000'0000'0002ull;
constexpr uint64_t kBomb = 0xA000'0000'0000'0003ull;
constexpr uint64_t kBullet = 0xA000'0000'0000'0004ull;

BodyDef Box(BodyKind kind, float x, float y, float half_w, float half_h, bool trigger, float gravity_scale) {
  BodyDef def;
  def.kind = kind;
  def.shape = ShapeKind::Box;
  def.x = x;
  def.y = y;
  def.half_w = half_w;
  def.half_h = half_h;
  def.trigger = trigger;
  def.gravity_scale = gravity_scale;
  return def;
}

// The field's bodies, as the combat code will make them.
BodyDef Ground() { return Box(BodyKind::Static, 0, 0, 5, 0.5f, false, 1); }
BodyDef Monster(float x, float y) { return Box(BodyKind::Dynamic, x, y, 0.5f, 1, true, 0); }
BodyDef Bullet(float x, float y) { return Box(BodyKind::Dynamic, x, y, 0.1f, 0.1f, true, 0); }
BodyDef Bomb(float x, float y) {
  BodyDef def;
  def.kind = BodyKind::Dynamic;
  def.shape = ShapeKind::Circle;
  def.x = x;
  def.y = y;
  def.radius = 0.25f;
  def.trigger = true;
  def.gravity_scale = 1;
  return def;
}

// How many reported pairs join `u` and `v`, in either order.
int Count(const std::vector<ContactPair>& pairs, uint64_t u, uint64_t v) {
  int n = 0;
  for (const ContactPair& p : pairs) n += (p.a == u && p.b == v) || (p.a == v && p.b == u);
  return n;
}

class PhysicsWorldTest : public ::testing::Test {
 protected:
  // Steps for `seconds` and returns every pair reported meanwhile.
  std::vector<ContactPair> Run(float seconds) {
    std::vector<ContactPair> out;
    for (int i = 0, n = static_cast<int>(std::lround(seconds / kDt)); i < n; ++i) world_.Step(kDt, &out);
    return out;
  }

  float Y(BodyId id) const {
    float y = std::numeric_limits<float>::quiet_NaN();
    world_.GetTransform(id, nullptr, &y, nullptr);
    return y;
  }

  PhysicsWorld world_;
};

TEST_F(PhysicsWorldTest, PairReportsOnlyWhenOneBodyIsDynamic) {
  // Two gravity-free bodies placed overlapping; over a second they report once or never.
  struct Case {
    const char* name;
    BodyKind a;
    bool a_trigger;
    BodyKind b;
    bool b_trigger;
    int reports;
  };
  const Case cases[] = {
      {"static/static", BodyKind::Static, false, BodyKind::Static, false, 0},
      {"static/static triggers", BodyKind::Static, true, BodyKind::Static, true, 0},
      {"kinematic/static", BodyKind::Kinematic, false, BodyKind::Static, false, 0},
      {"kinematic trigger/static", BodyKind::Kinematic, true, BodyKind::Static, false, 0},
      {"kinematic/kinematic", BodyKind::Kinematic, true, BodyKind::Kinematic, true, 0},
      {"dynamic/static", BodyKind::Dynamic, false, BodyKind::Static, false, 1},
      {"dynamic trigger/static", BodyKind::Dynamic, true, BodyKind::Static, false, 1},
      {"dynamic trigger/static trigger", BodyKind::Dynamic, true, BodyKind::Static, true, 1},
      {"dynamic trigger/kinematic", BodyKind::Dynamic, true, BodyKind::Kinematic, false, 1},
      {"dynamic/dynamic", BodyKind::Dynamic, false, BodyKind::Dynamic, false, 1},
      {"dynamic trigger/dynamic trigger", BodyKind::Dynamic, true, BodyKind::Dynamic, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsWorld world;
    world.Create(Box(c.a, 0, 0, 0.5f, 0.5f, c.a_trigger, 0), 1);
    world.Create(Box(c.b, 0.3f, 0.2f, 0.5f, 0.5f, c.b_trigger, 0), 2);
    std::vector<ContactPair> out;
    for (int i = 0; i < 50; ++i) world.Step(kDt, &out);
    EXPECT_EQ(Count(out, 1, 2), c.reports);
    EXPECT_EQ(out.size(), static_cast<size_t>(c.reports));
  }
}

TEST_F(PhysicsWorldTest, KinematicBodyPassesThroughStaticGroundUnreported) {
  const BodyId ground = world_.Create(Ground(), kGround);
  const BodyId solid = world_.Create(Box(BodyKind::Kinematic, -1, 3, 0.5f, 0.5f, false, 1), 1);
  const BodyId trigger = world_.Create(Box(BodyKind::Kinematic, 1, 3, 0.5f, 0.5f, true, 1), 2);
  world_.SetVelocity(solid, 0, -5);
  world_.SetVelocity(trigger, 0, -5);
  EXPECT_TRUE(Run(2).empty());
  // Both went right through the ground: nothing stopped them.
  EXPECT_LT(Y(solid), -5);
  EXPECT_LT(Y(trigger), -5);
  EXPECT_FALSE(world_.IsDynamic(ground));
  EXPECT_FALSE(world_.IsDynamic(solid));
}

TEST_F(PhysicsWorldTest, FallsUnderGravityScaledPerBody) {
  const BodyId full = world_.Create(Box(BodyKind::Dynamic, 0, 0, 0.5f, 0.5f, true, 1), 1);
  const BodyId half = world_.Create(Box(BodyKind::Dynamic, 5, 0, 0.5f, 0.5f, true, 0.5f), 2);
  Run(1);
  // Free fall for 1 s is 4.905 units; the stepped integration overshoots by half a step's worth.
  EXPECT_NEAR(Y(full), -4.905f, 0.15f);
  EXPECT_NEAR(Y(half), -4.905f / 2, 0.08f);

  PhysicsWorld moon(-1.62f);
  const BodyId body = moon.Create(Box(BodyKind::Dynamic, 0, 0, 0.5f, 0.5f, true, 1), 1);
  for (int i = 0; i < 50; ++i) moon.Step(kDt, nullptr);
  float y = 0;
  moon.GetTransform(body, nullptr, &y, nullptr);
  EXPECT_NEAR(y, -0.81f, 0.03f);
}

TEST_F(PhysicsWorldTest, TriggerOnlyBodyFallsThroughGroundReportingItOnce) {
  world_.Create(Ground(), kGround);
  const BodyId bomb = world_.Create(Bomb(0, 3), kBomb);
  const std::vector<ContactPair> out = Run(3);
  EXPECT_EQ(Count(out, kBomb, kGround), 1);
  EXPECT_EQ(out.size(), 1u);
  EXPECT_LT(Y(bomb), -10);
}

TEST_F(PhysicsWorldTest, SolidBodyRestingOnGroundReportsOnce) {
  world_.Create(Ground(), kGround);
  const BodyId box = world_.Create(Box(BodyKind::Dynamic, 0, 3, 0.5f, 0.5f, false, 1), 1);
  const std::vector<ContactPair> out = Run(3);
  EXPECT_EQ(Count(out, 1, kGround), 1);
  EXPECT_EQ(out.size(), 1u);
  EXPECT_NEAR(Y(box), 1.0f, 0.02f);  // standing on the ground's top at 0.5
}

TEST_F(PhysicsWorldTest, StoneFallingTheFieldsHeightLandsOnTheThinGroundStrip) {
  // The field's ground strip (0.4 units thick) and a death-effect stone dropped from the top of the
  // field: it must land on the strip, not pass through it.
  world_.Create(Box(BodyKind::Static, 0, 0, 3.6f, 0.2f, false, 1), kGround);
  const BodyId stone = world_.Create(Box(BodyKind::Dynamic, 0, 6, 0.16f, 0.16f, false, 1), 1);
  const std::vector<ContactPair> out = Run(3);
  EXPECT_EQ(Count(out, 1, kGround), 1);
  EXPECT_NEAR(Y(stone), 0.36f, 0.02f);
}

TEST_F(PhysicsWorldTest, BombHitsGravityFreeTriggerMonsterThatNeverMoves) {
  world_.Create(Ground(), kGround);
  // Standing clear of the ground, so the only pairs are the bomb's.
  const BodyId monster = world_.Create(Monster(0.2f, 1.8f), kMonster);
  world_.SetTransform(monster, 0.2f, 1.8f, 0.3f);
  const BodyId bomb = world_.Create(Bomb(0, 6), kBomb);
  // A solid crate dropped on the monster must not shove it either.
  world_.Create(Box(BodyKind::Dynamic, 0.4f, 4, 0.3f, 0.3f, false, 1), 1);

  std::vector<ContactPair> out;
  int monster_step = -1, ground_step = -1;
  for (int i = 0; i < 150; ++i) {
    world_.Step(kDt, &out);
    if (monster_step < 0 && Count(out, kBomb, kMonster) > 0) monster_step = i;
    if (ground_step < 0 && Count(out, kBomb, kGround) > 0) ground_step = i;
  }
  ASSERT_GE(monster_step, 0) << "the falling bomb never reported the monster";
  EXPECT_LT(monster_step, ground_step) << "the monster stands above the ground, so the bomb meets it first";
  EXPECT_EQ(Count(out, kBomb, kMonster), 1);
  EXPECT_EQ(Count(out, 1, kMonster), 1);

  float x = 0, y = 0, angle = 0;
  world_.GetTransform(monster, &x, &y, &angle);
  EXPECT_EQ(x, 0.2f);
  EXPECT_EQ(y, 1.8f);
  EXPECT_EQ(angle, 0.3f);
  EXPECT_TRUE(world_.IsDynamic(monster));
  EXPECT_LT(Y(bomb), -5);
}

TEST_F(PhysicsWorldTest, MovedIntoAnotherBodyReportsOnTheNextStep) {
  // A bullet placed by code lands on the monster; whether both have rested long enough to fall
  // asleep must make no difference.
  for (const float settle_seconds : {0.0f, 2.0f}) {
    SCOPED_TRACE(settle_seconds);
    PhysicsWorld world;
    world.Create(Monster(0, 0), kMonster);
    const BodyId bullet = world.Create(Bullet(4, 4), kBullet);
    std::vector<ContactPair> out;
    for (int i = 0, n = static_cast<int>(settle_seconds / kDt); i < n; ++i) world.Step(kDt, &out);
    ASSERT_TRUE(out.empty());
    world.SetTransform(bullet, 0.3f, 0.5f, 0);
    world.Step(kDt, &out);
    EXPECT_EQ(Count(out, kBullet, kMonster), 1);
    EXPECT_EQ(out.size(), 1u);
  }
}

TEST_F(PhysicsWorldTest, TouchingPairReportsOnceUntilItSeparates) {
  // A bullet moved a little each frame, as the drone's bullets are: through the monster, out, and back.
  world_.Create(Monster(0, 0), kMonster);
  const BodyId bullet = world_.Create(Bullet(-2, 0), kBullet);
  std::vector<ContactPair> out;
  auto sweep = [&](float from, float to) {
    const int steps = 40;
    for (int i = 0; i <= steps; ++i) {
      world_.SetTransform(bullet, from + (to - from) * i / steps, 0, 0);
      world_.Step(kDt, &out);
    }
  };
  sweep(-2, 0);  // in, and held inside for a while
  for (int i = 0; i < 30; ++i) world_.Step(kDt, &out);
  EXPECT_EQ(Count(out, kBullet, kMonster), 1);
  sweep(0, 2);  // out the far side
  EXPECT_EQ(Count(out, kBullet, kMonster), 1);
  sweep(2, 0);  // back in
  EXPECT_EQ(Count(out, kBullet, kMonster), 2);
  EXPECT_EQ(out.size(), 2u);
}

TEST_F(PhysicsWorldTest, StepAppendsAfterWhatTheCallerHolds) {
  world_.Create(Ground(), kGround);
  world_.Create(Bomb(0, 0.5f), kBomb);  // already touching the ground
  std::vector<ContactPair> out{{7, 8}};
  world_.Step(kDt, &out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].a, 7u);
  EXPECT_EQ(out[0].b, 8u);
  EXPECT_EQ(Count(out, kBomb, kGround), 1);
}

TEST_F(PhysicsWorldTest, DestroyAfterDeliveryIsSafeAndIdsAreNeverReused) {
  world_.Create(Ground(), kGround);
  // Overlapping both at once, so one step reports the bomb twice; the bomb is then removed twice.
  const BodyId monster = world_.Create(Monster(0, 1.2f), kMonster);
  const BodyId bomb = world_.Create(Bomb(0, 0.5f), kBomb);
  std::vector<ContactPair> out;
  world_.Step(kDt, &out);
  ASSERT_EQ(Count(out, kBomb, kMonster), 1);
  ASSERT_EQ(Count(out, kBomb, kGround), 1);
  for (const ContactPair& p : out) {
    if (p.a == kBomb || p.b == kBomb) world_.Destroy(bomb);
  }
  EXPECT_FALSE(world_.Contains(bomb));
  EXPECT_TRUE(world_.Contains(monster));
  EXPECT_EQ(world_.BodyCount(), 2);

  // The old id stays dead even when a new body is made; using it touches nothing.
  const BodyId next = world_.Create(Bullet(3, 3), kBullet);
  EXPECT_NE(next, bomb);
  world_.SetTransform(bomb, 0, 1.2f, 0);
  world_.SetVelocity(bomb, 0, 5);
  float x = 42, y = 42, angle = 42;
  world_.GetTransform(bomb, &x, &y, &angle);
  EXPECT_EQ(x, 42);
  EXPECT_EQ(y, 42);
  EXPECT_EQ(angle, 42);
  EXPECT_FALSE(world_.IsDynamic(bomb));
  world_.GetTransform(next, &x, &y, nullptr);
  EXPECT_EQ(x, 3);
  EXPECT_EQ(y, 3);

  out.clear();
  Run(1);
  world_.Step(kDt, &out);
  EXPECT_TRUE(out.empty());  // the removed bomb reports nothing further
  EXPECT_EQ(world_.BodyCount(), 3);
}

TEST_F(PhysicsWorldTest, RejectsBodiesThatWouldPoisonTheWorld) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    BodyDef def;
  };
  BodyDef circle = Bomb(0, 0);
  circle.radius = 0;
  BodyDef spin = Bomb(0, 0);
  spin.angle = inf;
  const Case cases[] = {
      {"x not a number", Box(BodyKind::Dynamic, nan, 0, 0.5f, 0.5f, true, 1)},
      {"y infinite", Box(BodyKind::Dynamic, 0, -inf, 0.5f, 0.5f, true, 1)},
      {"flat box", Box(BodyKind::Static, 0, 0, 5, 0, false, 1)},
      {"negative width", Box(BodyKind::Dynamic, 0, 0, -1, 0.5f, true, 1)},
      {"gravity scale not a number", Box(BodyKind::Dynamic, 0, 0, 0.5f, 0.5f, true, nan)},
      {"zero radius", circle},
      {"infinite angle", spin},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(world_.Create(c.def, 1), -1);
  }
  EXPECT_EQ(world_.BodyCount(), 0);
  // A good body after the bad ones still works.
  const BodyId bomb = world_.Create(Bomb(0, 0), kBomb);
  EXPECT_GE(bomb, 0);
  world_.Step(nan, nullptr);
  world_.Step(-1, nullptr);
  EXPECT_EQ(Y(bomb), 0);
  world_.SetTransform(bomb, nan, 0, 0);
  Run(1);
  EXPECT_TRUE(std::isfinite(Y(bomb)));
  EXPECT_LT(Y(bomb), -4);
}

// Bombs and bullets as the field makes them: projectiles; the ground and the monster: targets.
BodyDef As(BodyDef def, BodyRole role) {
  def.role = role;
  return def;
}

TEST_F(PhysicsWorldTest, ProjectilesMeetOnlyTargetsNeverEachOther) {
  world_.Create(As(Ground(), BodyRole::Target), kGround);
  world_.Create(As(Monster(0, 2), BodyRole::Target), kMonster);
  // A stone of a death effect: a field body, which lands on the ground but no bomb ever meets.
  constexpr uint64_t kStone = 500;
  world_.Create(Box(BodyKind::Dynamic, 0.5f, 4, 0.16f, 0.16f, false, 1), kStone);
  // A column of bombs falling on top of one another, and bullets of another group among them, all
  // overlapping from the start; half of the column misses the monster.
  constexpr int kBombs = 40;
  for (int i = 0; i < kBombs; ++i) {
    BodyDef bomb = As(Bomb(i < kBombs / 2 ? 0.0f : 2.0f, 5 + 0.05f * i), BodyRole::Projectile);
    bomb.group = -1;
    world_.Create(bomb, uint64_t(i));
    BodyDef bullet = As(Bullet(0.1f, 5 + 0.05f * i), BodyRole::Projectile);
    bullet.group = -2;
    world_.Create(bullet, 1000 + uint64_t(i));
  }
  const std::vector<ContactPair> out = Run(3);
  for (const ContactPair& p : out) {
    const bool a_target = p.a == kGround || p.a == kMonster;
    const bool b_target = p.b == kGround || p.b == kMonster;
    EXPECT_TRUE(a_target || b_target) << p.a << " met " << p.b;
  }
  for (int i = 0; i < kBombs; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Count(out, uint64_t(i), kMonster), i < kBombs / 2 ? 1 : 0);
    EXPECT_EQ(Count(out, uint64_t(i), kGround), 1);
    EXPECT_EQ(Count(out, uint64_t(i), kStone), 0);
  }
  EXPECT_EQ(Count(out, kStone, kGround), 1);
}

TEST_F(PhysicsWorldTest, ProjectilePairsComeOldestFirstAfterTheOthers) {
  // Three bombs and a bullet made overlapping the monster, a crate on the ground: one step reports
  // the crate first, then the projectiles in the order they were made, each with its targets oldest
  // first; the monster's hits therefore come in launch order, whatever the order of pairing.
  world_.Create(As(Ground(), BodyRole::Target), kGround);
  world_.Create(As(Monster(0, 1.6f), BodyRole::Target), kMonster);
  world_.Create(Box(BodyKind::Dynamic, 3, 0.75f, 0.3f, 0.3f, false, 1), 7);
  world_.Create(As(Bomb(0.2f, 1.6f), BodyRole::Projectile), 1);
  world_.Create(As(Bullet(0, 1.3f), BodyRole::Projectile), 2);
  world_.Create(As(Bomb(-0.2f, 0.6f), BodyRole::Projectile), 3);  // on the monster and the ground
  world_.Create(As(Bomb(0, 2), BodyRole::Projectile), 4);
  std::vector<ContactPair> out;
  world_.Step(kDt, &out);
  const std::vector<std::pair<uint64_t, uint64_t>> want = {
      {7, kGround}, {1, kMonster}, {2, kMonster}, {3, kGround}, {3, kMonster}, {4, kMonster}};
  ASSERT_EQ(out.size(), want.size());
  EXPECT_EQ(Count(out, 7, kGround), 1);
  for (size_t i = 1; i < want.size(); ++i) {
    EXPECT_EQ(out[i].a, want[i].first) << i;
    EXPECT_EQ(out[i].b, want[i].second) << i;
  }
}

TEST_F(PhysicsWorldTest, ProjectileFallsExactlyAsAFieldBodyOfTheSameShape) {
  // The same bomb as a field body (moved by the physics engine) and as a projectile, falling long
  // enough to reach the per-step speed limit, and one thrown sideways: the same numbers, step by step.
  struct Case {
    const char* name;
    BodyDef def;
    float vx, vy;
  };
  const Case cases[] = {{"circle", Bomb(0.3f, 2), 0, 0},
                        {"box", Box(BodyKind::Dynamic, -1, 3, 0.2f, 0.26f, true, 1), 0, 0},
                        {"thrown", Box(BodyKind::Dynamic, 0, 0, 0.2f, 0.26f, true, 0.5f), 3, 4},
                        {"kinematic", Box(BodyKind::Kinematic, 0, 0, 0.1f, 0.1f, true, 1), -2, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsWorld world;
    const BodyId field = world.Create(c.def, 1);
    const BodyId projectile = world.Create(As(c.def, BodyRole::Projectile), 2);
    world.SetVelocity(field, c.vx, c.vy);
    world.SetVelocity(projectile, c.vx, c.vy);
    for (int i = 0; i < 400; ++i) {
      world.Step(kDt, nullptr);
      float fx = 0, fy = 0, fa = 0, px = 1, py = 1, pa = 1;
      world.GetTransform(field, &fx, &fy, &fa);
      world.GetTransform(projectile, &px, &py, &pa);
      ASSERT_EQ(fx, px) << "step " << i;
      ASSERT_EQ(fy, py) << "step " << i;
      ASSERT_EQ(fa, pa) << "step " << i;
    }
    EXPECT_EQ(world.IsDynamic(projectile), c.def.kind == BodyKind::Dynamic);
  }
}

TEST_F(PhysicsWorldTest, BodyOutOfTheWorldNeitherMovesNorMeetsUntilPutBack) {
  for (const BodyRole role : {BodyRole::Field, BodyRole::Projectile}) {
    SCOPED_TRACE(int(role));
    PhysicsWorld world;
    const BodyId monster = world.Create(As(Monster(0, 0), BodyRole::Target), kMonster);
    const BodyId bomb = world.Create(As(Bomb(0, 0.5f), role), kBomb);
    const BodyId spare = world.Create(As(Monster(0, 0), BodyRole::Target), kMonster + 1);
    world.SetEnabled(bomb, false);
    world.SetEnabled(spare, false);
    std::vector<ContactPair> out;
    for (int i = 0; i < 25; ++i) world.Step(kDt, &out);
    EXPECT_TRUE(out.empty());
    float y = 0;
    world.GetTransform(bomb, nullptr, &y, nullptr);
    EXPECT_EQ(y, 0.5f);
    // Back in, overlapping the monster where it was left: reported on the next step; the spare
    // stays out and is never met.
    world.SetEnabled(bomb, true);
    world.Step(kDt, &out);
    EXPECT_EQ(Count(out, kBomb, kMonster), 1);
    EXPECT_EQ(out.size(), 1u);
    // Out and back in while still overlapping: a new meeting.
    world.SetEnabled(monster, false);
    world.Step(kDt, &out);
    world.SetEnabled(monster, true);
    world.Step(kDt, &out);
    EXPECT_EQ(Count(out, kBomb, kMonster), 2);
    EXPECT_EQ(Count(out, kBomb, kMonster + 1), 0);
    world.SetEnabled(-5, false);  // an unknown id is ignored
  }
}

TEST_F(PhysicsWorldTest, TransformKeepsVelocity) {
  const BodyId bullet = world_.Create(Bullet(0, 0), kBullet);
  world_.SetVelocity(bullet, 2, -1);
  Run(0.5f);
  world_.SetTransform(bullet, 10, 10, 0);
  Run(0.5f);
  float x = 0, y = 0;
  world_.GetTransform(bullet, &x, &y, nullptr);
  EXPECT_NEAR(x, 11, 1e-3f);
  EXPECT_NEAR(y, 9.5f, 1e-3f);
}

}  // namespace
}  // namespace bombard::platform
