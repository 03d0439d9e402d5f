// The engine services the game relies on: timed calls, the frame order, templates, removal, the
// shared state facade and the content loader's errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "content/SceneLoader.h"
#include "platform/base/Check.h"
#include "platform/engine/AnimationPlayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FieldAccess.h"
#include "state/DataController.h"
#include "state/GeneralText.h"

using namespace bombard;
using namespace bombard::platform;

namespace {

// Records what it was asked to do, in order, into a shared log.
std::vector<std::string>* g_log = nullptr;

// Each hook and operation except Spawn writes "<label> <what>" to the log, so a test compares the
// engine's calls, and their order, as a list of texts.
class Probe : public Behaviour {
 public:
  BOMBARD_BEHAVIOUR(Probe)
  std::string label = "p";
  // other and peer show what placing a template does to references: one is set to an object inside
  // the recipe, the other to a probe outside it.
  GameObject* other = nullptr;
  Probe* peer = nullptr;
  // Has to be set before Spawn runs, which dereferences it without a check.
  Template* spawn = nullptr;
  void Created() override { Say("created"); }
  void Started() override { Say("started"); }
  void Shown() override { Say("shown"); }
  void Frame() override { Say("frame"); }
  void Contact(const std::string& tag) override { Say("contact " + tag); }
  void Tick() { Say("tick"); }
  void Once() { Say("once"); }
  void Spawn() { scene().Place(*spawn, &object()); }
  void Say(const std::string& what) {
    // Without a log, outside SetUp to TearDown, a probe stays silent.
    if (g_log) g_log->push_back(label + " " + what);
  }
};

// These texts are how timed calls, button taps and scene files reach the members. Renaming one
// breaks the calls that pass it as a string and the error texts expected from the loader.
void Probe::Describe(Describer<Probe>& d) {
  d.field("label", &Probe::label).field("other", &Probe::other).field("peer", &Probe::peer);
  d.field("spawn", &Probe::spawn).op("Tick", &Probe::Tick).op("Once", &Probe::Once).op("Spawn", &Probe::Spawn);
}

// Owns a directory for one test. The process id keeps test processes running side by side apart,
// and the random number keeps the tests within one process apart.
struct TempDir {
  std::filesystem::path path;
  TempDir() {
    path = std::filesystem::temp_directory_path() / ("bombard-engine-" + std::to_string(::getpid()) + "-" +
                                                     std::to_string(rand()));
    std::filesystem::create_directories(path);
  }
  ~TempDir() { std::filesystem::remove_all(path); }
};

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Comes before any scene is built, because the loader finds a class by its registered name. It
    // runs again for each test, so registering twice has to be harmless.
    RegisterBehaviour<Probe>();
    RegisterBehaviour<DataController>();
    std::string err;
    store = SettingsStore::Open((dir.path / "s.db").string(), &err);
    ASSERT_TRUE(store) << err;
    // The engine gets plain pointers to the store, audio and app, which the fixture owns and must
    // keep alive longer than the engine.
    engine = std::make_unique<Engine>(store.get(), &audio, &app);
    g_log = &log;
  }
  // Runs before the members are destroyed. The log goes before the engine, so a probe that still
  // spoke while the engine closes would otherwise write to a dead vector.
  void TearDown() override { g_log = nullptr; }
  // Loads a scene built by `build`.
  Scene& Load(std::function<void(Scene&)> build) {
    // The builder is copied into the scene's entry, but what it captured by reference is not. That
    // works because LoadScene below runs it before the caller's locals go away.
    engine->AddScene("T", [build](Scene& s, std::string*) {
      build(s);
      return true;
    });
    std::string err;
    // EXPECT, not ASSERT: a fatal assertion returns without a value, which a function returning a
    // reference cannot do.
    EXPECT_TRUE(engine->LoadScene("T", &err)) << err;
    return *engine->scene();
  }
  // Members are destroyed from last to first, so the order matters: the engine goes before the
  // services it points to, and the store closes its file before the directory is deleted.
  TempDir dir;
  std::unique_ptr<SettingsStore> store;
  Audio audio;
  AppServices app;
  std::unique_ptr<Engine> engine;
  std::vector<std::string> log;
};

// The scene owns the object and its probe; the returned pointer is borrowed and ends with the
// object's removal.
Probe* AddProbe(Scene& s, const std::string& label, GameObject* parent = nullptr) {
  auto* p = s.NewObject(label, parent)->Add<Probe>();
  // Set after Add, yet the logs read "a created": the created step waits until the builder is
  // done, so a builder can still fill in fields.
  p->label = label;
  return p;
}

}  // namespace

TEST_F(EngineTest, StepsRunInPlacementOrderAndACopyFirstActsInTheNextFrame) {
  Probe* a = nullptr;
  Scene& s = Load([&](Scene& sc) {
    a = AddProbe(sc, "a");
    AddProbe(sc, "b");
    Template* t = sc.NewTemplate("child");
    // The probe in the template logs nothing itself; "c" appears in the log once a copy has been
    // placed.
    t->root()->Add<Probe>()->label = "c";
    a->spawn = t;
  });
  EXPECT_EQ(log, (std::vector<std::string>{"a created", "a shown", "b created", "b shown"}));
  log.clear();
  // A delay of 0 does not run the call here but makes it due in the next frame.
  s.calls().Once(a, "Spawn", 0);
  engine->RunFrame(1 / 60.f);
  // The copy is made by the timed call after the frame steps; it is created at once and acts next frame.
  EXPECT_EQ(log, (std::vector<std::string>{"a started", "b started", "a frame", "b frame", "c created", "c shown"}));
  log.clear();
  engine->RunFrame(1 / 60.f);
  // "c started" comes ahead of "a frame" although c was placed last: started steps run before the
  // frame steps of that frame.
  EXPECT_EQ(log, (std::vector<std::string>{"c started", "a frame", "b frame", "c frame"}));
}

TEST_F(EngineTest, TimedCallsRunInDueOrderThenAskingOrderAndRepeatsStartedTwiceRunTwice) {
  Probe *a = nullptr, *b = nullptr;
  Scene& s = Load([&](Scene& sc) {
    a = AddProbe(sc, "a");
    b = AddProbe(sc, "b");
  });
  log.clear();
  // b asks before a for the same moment, so "b once" comes first although a was placed first. The
  // repeats are asked for later but due at 0, so they lead.
  s.calls().Once(b, "Once", 0.05);
  s.calls().Once(a, "Once", 0.05);
  s.calls().Repeat(a, "Tick", 0.0, 0.1);
  s.calls().Repeat(a, "Tick", 0.0, 0.1);
  // Leaves out the frame and started lines, so that just the results of timed calls are compared.
  auto calls = [&] {
    std::vector<std::string> out;
    for (auto& l : log)
      if (l.find("frame") == std::string::npos && l.find("started") == std::string::npos) out.push_back(l);
    return out;
  };
  // At 0.06 both repeats have run once, at 0, and are next due at 0.1; the calls due at 0.05 have
  // run too.
  engine->RunFrame(0.06f);
  EXPECT_EQ(calls(), (std::vector<std::string>{"a tick", "a tick", "b once", "a once"}));
  log.clear();
  // One cancel ends both repeats of the operation. The following 0.2 second frame passes the due
  // times 0.1 and 0.2, so a survivor would show.
  s.calls().Cancel(a, "Tick");
  engine->RunFrame(0.2f);
  EXPECT_TRUE(calls().empty());
  // Pending calls end with their object.
  s.calls().Repeat(b, "Tick", 0.0, 0.1);
  s.Remove(&b->object());
  engine->RunFrame(0.05f);  // the removal sweeps at the end of this frame; the call ran before it
  log.clear();
  // Long enough for about five periods of 0.1, so a call that outlived b would be in the log.
  engine->RunFrame(0.5f);
  EXPECT_TRUE(calls().empty());
  EXPECT_EQ(s.calls().Pending(a, "Tick"), 0);
}

// Many rhythms of one period (the battle screen starts one at each showing) beside other calls:
// all still run in due order, then asking order, and a cancelled one stops.
TEST_F(EngineTest, RhythmsOfOnePeriodRunInDueOrderAmongOtherCalls) {
  Probe *a = nullptr, *b = nullptr, *c = nullptr;
  Scene& s = Load([&](Scene& sc) {
    a = AddProbe(sc, "a");
    b = AddProbe(sc, "b");
    c = AddProbe(sc, "c");
  });
  s.calls().Repeat(a, "Tick", 0, 0.125);
  s.calls().Repeat(b, "Tick", 0.03125, 0.125);
  s.calls().Repeat(c, "Tick", 0.09375, 0.125);
  s.calls().Once(a, "Once", 0.25);
  auto frame = [&] {
    log.clear();
    engine->RunFrame(0.0625f);
    std::vector<std::string> out;
    for (auto& l : log)
      if (l.find("tick") != std::string::npos || l.find("once") != std::string::npos) out.push_back(l);
    return out;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(frame(), (V{"a tick", "b tick"}));  // 0.0625
  EXPECT_EQ(frame(), (V{"c tick", "a tick"}));  // 0.125
  EXPECT_EQ(frame(), (V{"b tick"}));            // 0.1875
  s.calls().Cancel(b, "Tick");
  EXPECT_EQ(s.calls().Pending(b, "Tick"), 0);
  EXPECT_EQ(s.calls().Pending(a, "Tick"), 1);
  EXPECT_EQ(frame(), (V{"c tick", "a tick", "a once"}));  // 0.25: the rhythm was asked for first
  EXPECT_EQ(frame(), V{});                                // 0.3125: b's is cancelled
  EXPECT_EQ(frame(), (V{"c tick", "a tick"}));            // 0.375
}

TEST_F(EngineTest, ARepeatWithAZeroOrNegativePeriodCannotStallAFrame) {
  Probe* a = nullptr;
  Scene& s = Load([&](Scene& sc) { a = AddProbe(sc, "a"); });
  s.calls().Repeat(a, "Tick", 0, 0.0);     // a zero period is a one-time call
  s.calls().Repeat(a, "Tick", 0, -5.0);    // a bad stored interval is raised to the minimum period
  // NaN compares false with everything, so a plain "below the minimum" check would let it through.
  s.calls().Repeat(a, "Tick", 0, std::nan(""));
  log.clear();
  engine->RunFrame(1 / 60.f);
  size_t ticks = std::count(log.begin(), log.end(), "a tick");
  // Three calls running once each already pass the lower bound. The upper one shows that the bad
  // periods were raised far enough for a frame of 1/60 second to come to an end.
  EXPECT_GT(ticks, 2u);
  EXPECT_LT(ticks, 100u);
  // An operation name missing from Describe is refused when asked for, not when it would be due.
  EXPECT_FALSE(s.calls().Once(a, "NoSuchOp", 0));
}

TEST_F(EngineTest, APlacedCopyPointsAtItsOwnPartsAndCarriesTheTemplateAsItWasWhenPlaced) {
  Probe* outside = nullptr;
  Template* t = nullptr;
  Scene& s = Load([&](Scene& sc) {
    outside = AddProbe(sc, "outside");
    t = sc.NewTemplate("popup");
    // No parent given: the object lands directly under the template's root, where children()[0]
    // finds it below.
    GameObject* label = t->NewObject("Text", nullptr);
    label->label = Label{};
    auto* p = t->root()->Add<Probe>();
    p->other = label;     // inside the recipe: follows the copy
    p->peer = outside;    // outside: stays
    GameObject* button = t->NewObject("Button", nullptr);
    button->button = Button{};
    // The tap holds a pointer to the probe of the recipe, so placing a copy has to redirect it as
    // it does the field above.
    button->button->on_tap.push_back({p, TypeOf<Probe>().Op("Once"), {}});
  });
  t->root()->children()[0]->label->text = "first";
  GameObject* c1 = s.Place(*t, nullptr);
  // Changes the recipe after c1 was placed: c1 must keep "first", which shows that a copy shares
  // no label with its template.
  t->root()->children()[0]->label->text = "second";
  GameObject* c2 = s.Place(*t, nullptr);
  auto* p1 = c1->Get<Probe>();
  EXPECT_EQ(p1->other, c1->Child("Text"));
  EXPECT_EQ(p1->peer, outside);
  EXPECT_EQ(c1->Child("Text")->label->text, "first");
  EXPECT_EQ(c2->Child("Text")->label->text, "second");
  // A target left unchanged would make a tap on the copy act on the recipe's probe.
  EXPECT_EQ(c1->Child("Button")->button->on_tap[0].target, p1);
  // The recipe itself is never found in the scene.
  EXPECT_EQ(s.FindAll(TypeOf<Probe>()).size(), 3u);
}

TEST_F(EngineTest, RemovalWaitsForTheEndOfTheFrameAndTakesTheChildren) {
  Probe *parent = nullptr, *child = nullptr;
  Scene& s = Load([&](Scene& sc) {
    parent = AddProbe(sc, "parent");
    parent->object().tag = "monster";
    child = AddProbe(sc, "child", &parent->object());
  });
  // Gets the started steps over with, so the log further down holds frame steps alone.
  engine->RunFrame(1 / 60.f);
  s.Remove(&parent->object());
  EXPECT_TRUE(s.HasTag("monster"));  // still found until the end of the frame
  log.clear();
  engine->RunFrame(1 / 60.f);
  // Removed between two frames, both still act through the whole next one; the sweep comes after
  // the steps.
  EXPECT_EQ(log, (std::vector<std::string>{"parent frame", "child frame"}));
  EXPECT_FALSE(s.HasTag("monster"));
  EXPECT_EQ(s.FindAll(TypeOf<Probe>()).size(), 0u);
}

// A frame that removes an old object and many new ones (a kill among a burst of bombs): the rest
// keep acting in placement order, and only the removed ones' timed calls end.
TEST_F(EngineTest, RemovingOldAndNewObjectsAtOnceKeepsTheRestInOrderWithTheirCalls) {
  std::vector<Probe*> first;
  Scene& s = Load([&](Scene& sc) {
    for (const char* n : {"a", "b", "c"}) first.push_back(AddProbe(sc, n));
  });
  std::vector<Probe*> placed;
  for (int i = 0; i < 40; ++i) placed.push_back(AddProbe(s, "n" + std::to_string(i)));
  for (Probe* p : placed) s.calls().Repeat(p, "Tick", 0.0, 0.1);
  s.calls().Repeat(first[0], "Tick", 0.0, 0.1);
  s.calls().Repeat(first[2], "Tick", 0.0, 0.1);
  engine->RunFrame(1 / 60.f);
  s.Remove(&first[0]->object());
  for (size_t i = 0; i < placed.size(); ++i)
    if (i % 3 != 1) s.Remove(&placed[i]->object());
  engine->RunFrame(1 / 60.f);
  log.clear();
  engine->RunFrame(0.1f);
  std::vector<std::string> want = {"b frame", "c frame"};
  for (size_t i = 1; i < placed.size(); i += 3) want.push_back("n" + std::to_string(i) + " frame");
  for (size_t i = 1; i < placed.size(); i += 3) want.push_back("n" + std::to_string(i) + " tick");
  want.push_back("c tick");  // asked for after the copies' calls
  EXPECT_EQ(log, want);
  EXPECT_EQ(s.FindAll(TypeOf<Probe>()).size(), 2u + placed.size() / 3);
}

// A removed behaviour's memory is soon given to a new one (a bomb, a damage number): a pointer kept
// from before must not pass for the newcomer.
TEST_F(EngineTest, AKeptBehaviourIsDeadOnceRemovedEvenWhenANewOneTakesItsAddress) {
  Probe* kept = nullptr;
  Scene& s = Load([&](Scene& sc) { kept = AddProbe(sc, "kept"); });
  LiveRef<Probe> ref = kept;
  EXPECT_EQ(ref.Get(s), kept);
  s.Remove(&kept->object());
  engine->RunFrame(1 / 60.f);
  std::vector<Probe*> placed;
  for (int i = 0; i < 200 && (placed.empty() || placed.back() != kept); ++i) placed.push_back(AddProbe(s, "new"));
  ASSERT_EQ(placed.back(), kept) << "the allocator gave no new behaviour the removed one's address";
  EXPECT_TRUE(s.IsLive(kept));  // the address alone names the newcomer
  EXPECT_EQ(ref.Get(s), nullptr);
  EXPECT_FALSE(s.IsLive(kept, kept->object().id() + 1000));
  LiveRef<Probe> newcomer = placed.back();
  EXPECT_EQ(newcomer.Get(s), placed.back());
}

TEST_F(EngineTest, ShowingRunsTheShownStepAndHiddenObjectsDoNotAct) {
  Probe* a = nullptr;
  Load([&](Scene& sc) {
    a = AddProbe(sc, "a");
    // Hidden while the scene is still being built, so the load runs the created step but not the
    // shown one.
    a->object().SetActive(false);
  });
  EXPECT_EQ(log, (std::vector<std::string>{"a created"}));
  engine->RunFrame(1 / 60.f);
  // Neither started nor frame was added: a hidden object's first step waits until it is shown.
  EXPECT_EQ(log.size(), 1u);
  a->object().SetActive(true);
  // The shown step runs inside SetActive, without waiting for a frame.
  EXPECT_EQ(log.back(), "a shown");
  engine->RunFrame(1 / 60.f);
  EXPECT_EQ(log.back(), "a frame");
}

// A falling bomb 1.5 units above a gravity-free monster, each logging its contacts.
void PlaceBombAboveMonster(Scene& sc, Probe** bomb, Probe** monster, BodyRole bomb_role, BodyRole monster_role) {
  *bomb = AddProbe(sc, "bomb");
  (*bomb)->object().tag = "bomb";
  (*bomb)->object().local_position = {0, 1.5f, 0};
  (*bomb)->object().body_def = BodyDef{BodyKind::Dynamic, ShapeKind::Box, 0, 0, 0, 0.2f, 0.2f, 0.2f, true, 1, 0, bomb_role};
  *monster = AddProbe(sc, "monster");
  (*monster)->object().tag = "monster";
  (*monster)->object().body_def =
      BodyDef{BodyKind::Dynamic, ShapeKind::Box, 0, 0, 0, 0.5f, 0.5f, 0.5f, true, 0, 0, monster_role};
}

TEST_F(EngineTest, PhysicsContactsReachBothObjectsWithTheOtherTag) {
  Probe *bomb = nullptr, *monster = nullptr;
  Load([&](Scene& sc) { PlaceBombAboveMonster(sc, &bomb, &monster, BodyRole::Field, BodyRole::Field); });
  for (int i = 0; i < 60; ++i) engine->RunFrame(1 / 60.f);
  EXPECT_NE(std::find(log.begin(), log.end(), "bomb contact monster"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "monster contact bomb"), log.end());
  EXPECT_LT(bomb->object().WorldPosition().y, 1.0f);  // it fell
  EXPECT_EQ(monster->object().WorldPosition().y, 0.0f);  // gravity 0: it stays
}

TEST_F(EngineTest, HiddenObjectsBodyIsOutOfTheWorldUntilShown) {
  // A hidden bomb hangs where it was placed, and a hidden monster is passed through; shown again,
  // each takes part from the next step.
  Probe *bomb = nullptr, *monster = nullptr;
  Load([&](Scene& sc) { PlaceBombAboveMonster(sc, &bomb, &monster, BodyRole::Projectile, BodyRole::Target); });
  bomb->object().SetActive(false);
  monster->object().SetActive(false);
  for (int i = 0; i < 30; ++i) engine->RunFrame(1 / 60.f);
  EXPECT_EQ(bomb->object().WorldPosition().y, 1.5f);
  bomb->object().SetActive(true);
  for (int i = 0; i < 60; ++i) engine->RunFrame(1 / 60.f);
  EXPECT_LT(bomb->object().WorldPosition().y, -1.0f);  // fell through the hidden monster
  EXPECT_EQ(std::count(log.begin(), log.end(), "bomb contact monster"), 0);
  // Shown again where the bomb now hangs: met on the next step.
  bomb->object().SetActive(false);
  monster->object().SetWorldPosition(bomb->object().WorldPosition());
  monster->object().SetActive(true);
  bomb->object().SetActive(true);
  engine->RunFrame(1 / 50.f);
  EXPECT_EQ(std::count(log.begin(), log.end(), "bomb contact monster"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "monster contact bomb"), 1);
}

TEST(RandomTest, RangesIncludeTheRightBoundsAndDictatedDrawsAreChecked) {
  Random r(7);
  for (int i = 0; i < 20000; ++i) {
    const float v = r.Range(1.0f, 100.01f);
    ASSERT_GE(v, 1.0f);
    ASSERT_LE(v, 100.01f);
    // Gives -1, 0 or 1. The real range above may return its upper bound, the integer range may
    // not.
    const int n = r.RangeInt(-1, 2);
    ASSERT_GE(n, -1);
    ASSERT_LT(n, 2);
  }
  r.DictateReal(100.01f);
  EXPECT_EQ(r.Range(1.0f, 100.01f), 100.01f);
  r.DictateInt(2);  // the upper bound of an integer range is excluded
  (void)r.RangeInt(-1, 2);
  // The dictated 2 is reported through Error(), so a test that dictates draws has to look there;
  // the returned value alone would not tell.
  EXPECT_NE(r.Error(), "");
}

TEST(RandomTest, EachStreamsDrawsDoNotDependOnTheOthersAndDictationServesAll) {
  using Stream = Random::Stream;
  Random a(11), b(11);
  for (int i = 0; i < 1000; ++i) (void)b.Range(0, 1001);  // b's field saw a thousand hits more
  for (int i = 0; i < 10; ++i) (void)b.RangeInt(0, 1000, Stream::Attempts);  // and ten drone attempts
  for (int i = 0; i < 100; ++i) ASSERT_EQ(a.RangeInt(0, 1000000, Stream::Bombs), b.RangeInt(0, 1000000, Stream::Bombs));
  a.Seed(11);
  Random c(11);
  EXPECT_EQ(a.RangeInt(0, 1000000, Stream::Bombs), c.RangeInt(0, 1000000, Stream::Bombs)) << "Seed starts both again";
  EXPECT_NE(Random(11).RangeInt(0, 1000000, Stream::Bombs), Random(11).RangeInt(0, 1000000)) << "two sequences";
  a.DictateInt(5);
  a.DictateInt(6);
  EXPECT_EQ(a.RangeInt(0, 10, Stream::Bombs), 5);
  EXPECT_EQ(a.RangeInt(0, 10), 6);
}

TEST_F(EngineTest, DataControllerInstanceIsCreatedOnceAndBuiltKeysMatchProperties) {
  // Instance() puts its object into the running scene, so an empty one is loaded first.
  Scene& s = Load([](Scene&) {});
  DataController& a = DataController::Instance();
  DataController& b = DataController::Instance();
  EXPECT_EQ(&a, &b);
  EXPECT_EQ(a.object().name, "DataController");
  EXPECT_EQ(s.FindAll(TypeOf<DataController>()).size(), 1u);
  // Defaults with an empty store.
  EXPECT_EQ(a.Gold(), 0.0f);
  EXPECT_EQ(a.Damage(), 1.0f);
  EXPECT_EQ(a.NextCritical(), 2.01f);
  EXPECT_EQ(a.Coin_Random(), 990.0f);
  // Gold: stored is returned as stored, absent reads 0 again.
  a.Gold(12.5f);
  EXPECT_EQ(a.Gold(), 12.5f);
  store->Remove("Gold");
  EXPECT_EQ(a.Gold(), 0.0f);
  // Integers stay integers.
  a.Bomb_Num(3);
  // Checks the stored type itself, because reading converts between the types and would hide a
  // value saved as a float.
  EXPECT_EQ(store->Type(store->Key("Bomb_Num")), StoredType::Integer);
  EXPECT_EQ(a.Bomb_Num(), 3);
  // A value written in the other type reads as written, not as the default.
  store->SetFloat("Airplane_Num", 4.7f);
  // The fraction is cut off, not rounded: 4.7 reads as 4.
  EXPECT_EQ(a.Airplane_Num(), 4);
  store->SetInt("Monster_Num", 5);
  EXPECT_EQ(a.Monster_Num(), 5.0f);
  // Both ways of access address the same values, also past the named properties.
  a.Bomb7(4);
  // The property Bomb7 and the family Bomb with index 7 both lead to the key "Bomb7".
  EXPECT_EQ(a.Get(Family::Bomb, 7), 4.0f);
  a.Set(Family::Airplane, 2, 6);
  EXPECT_EQ(a.Airplane2(), 6.0f);
  EXPECT_EQ(a.Get(Family::First_Boss, 35), 0.0f);
  // The named properties of this family end at First_Boss29; the built key stores and reads
  // further indexes all the same.
  a.Set(Family::First_Boss, 35, 1);
  EXPECT_EQ(store->GetFloat("First_Boss35", 0), 1.0f);
  EXPECT_EQ(DataController::BuiltKey(Family::First_Boss, 2.5f), "First_Boss2.5");
  // Rolls stay within 1 to 100.01.
  for (int i = 0; i < 1000; ++i) {
    // Each roll stores its result in CriticalperRandomIndex, which is why the bounds are checked
    // through the getter.
    a.CriticalperRandom();
    ASSERT_GE(a.CriticalperRandomIndex(), 1.0f);
    ASSERT_LE(a.CriticalperRandomIndex(), 100.01f);
  }
}

// Bad content gives one clear line naming the file, the entry and the fault.
TEST_F(EngineTest, BadContentNamesTheFileTheEntryAndTheFault) {
  RegisterBehaviour<Probe>();
  struct Case {
    const char* scene;
    const char* expect;
  };
  // Each text is a fragment of the message, so the wording around it may change. The Probe cases
  // lean on Probe::Describe: label takes a text, other an object's path and spawn a template name
  // after "@".
  const Case cases[] = {
      {R"({"objects": [{"name": "A", "pos": [1]}]})", "A: pos must be"},
      {R"({"objects": [{"name": "A", "colour": 1}]})", "A: unknown key \"colour\""},
      {R"({"objects": [{"name": "A", "behaviours": [{"class": "Nope"}]}]})", "unknown behaviour class Nope"},
      {R"({"objects": [{"name": "A", "behaviours": [{"class": "Probe", "fields": {"nope": 1}}]}]})", "Probe has no field nope"},
      {R"({"objects": [{"name": "A", "behaviours": [{"class": "Probe", "fields": {"label": 1}}]}]})", "field label must be a text"},
      {R"({"objects": [{"name": "A", "behaviours": [{"class": "Probe", "fields": {"other": "Missing"}}]}]})", "no object at \"Missing\""},
      {R"({"objects": [{"name": "A", "behaviours": [{"class": "Probe", "fields": {"spawn": "@none"}}]}]})", "no template @none"},
      {R"({"objects": [{"name": "A", "button": {"tap": "Probe.Fly"}}]})", "Probe has no operation Fly"},
      {R"({"objects": [{"name": "A", "repeat": 3, "label": {"text": "{j}"}}]})", "unknown variable j"},
      {R"({"objects": [{"name": "A", "include": "nowhere.json"}]})", "nowhere.json: cannot be read"},
      {R"({"objects": [ {"name": "A" ]})", "is not valid JSON"},
  };
  std::filesystem::create_directories(dir.path / "scenes");
  for (const Case& c : cases) {
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // loader opens it. Each case overwrites the last.
    std::ofstream(dir.path / "scenes" / "bad.json") << c.scene;
    Services services{store.get(), &engine->random(), &audio, &app, &engine->input()};
    // A new scene for each case, so objects left by a failed build cannot affect the next one.
    Scene scene("bad", services);
    content::SceneLoader loader(dir.path.string());
    std::string err;
    EXPECT_FALSE(loader.Build(scene, "bad.json", &err)) << c.scene;
    EXPECT_NE(err.find(c.expect), std::string::npos) << "got: " << err;
    // Holds for the include case too: the message names the scene that includes nowhere.json as
    // well as the missing file.
    EXPECT_NE(err.find("bad.json"), std::string::npos) << "got: " << err;
  }
}

TEST(GeneralTextTest, ShowsUpToSevenSignificantDigitsWithoutTrailingZeros) {
  struct Case {
    float value;
    const char* text;
  };
  // 10000000 has eight digits and turns to exponent form, while 9999999 still fits. Small values
  // turn between 0.0001 and 0.00001, 1.0000001 loses its eighth digit, and negative zero keeps its
  // sign.
  const Case cases[] = {{1, "1"},           {1.01f, "1.01"},   {201, "201"},        {0.5f, "0.5"},
                        {1.1f, "1.1"},      {-3, "-3"},        {0, "0"},            {-0.0f, "-0"},
                        {9999999, "9999999"}, {10000000, "1E+07"}, {1e20f, "1E+20"}, {1.0000001f, "1"},
                        {123456.78f, "123456.8"}, {0.0001f, "0.0001"}, {0.00001f, "1E-05"}};
  for (const Case& c : cases) EXPECT_EQ(GeneralText(c.value), c.text) << c.value;
}

TEST_F(EngineTest, AnimationPlayerPlaysAClipFromItsStartAndHidesAtItsEndWhenAsked) {
  AnimationPlayer* p = nullptr;
  Load([&](Scene& sc) {
    GameObject* o = sc.NewObject("burst", nullptr);
    o->image = Image{};
    o->image->color.a = 200;
    // Other than 1 on purpose: clip scales multiply the scale the object was created with, which a
    // scale of 1 would not show.
    o->local_scale = {2, 2, 1};
    p = o->Add<AnimationPlayer>();
    // The lists run in parallel, one entry per clip: Grow takes 1 second, scales from 0.5 to 1,
    // fades out and hides; Hold takes 0.5 seconds and changes nothing.
    p->clips = {"Grow", "Hold"};
    p->seconds = {1, 0.5f};
    p->scale_from = {0.5f, 1};
    p->scale_to = {1, 1};
    p->turns = {0, 0};
    p->alpha_from = {1, 1};
    p->alpha_to = {0, 1};
    p->hide_at_end = {1, 0};
  });
  GameObject& o = p->object();
  p->Play("Grow");
  EXPECT_EQ(p->playing, "Grow");
  // Play sets the first pose at once, before any frame: 0.5 x 2 = 1.
  EXPECT_FLOAT_EQ(o.local_scale.x, 1);  // half of the scale it was created with
  EXPECT_EQ(o.image->color.a, 200);
  engine->RunFrame(0.5f);
  EXPECT_FLOAT_EQ(p->time, 0.5f);
  EXPECT_FLOAT_EQ(o.local_scale.x, 1.75f);  // eased: 0.5 + 0.5 x 0.75, times 2
  // Alpha follows time evenly, without the easing of the scale: 200 x 0.5 = 100, where eased
  // progress of 0.75 would give 50.
  EXPECT_EQ(o.image->color.a, 100);
  engine->RunFrame(0.5f);
  EXPECT_TRUE(p->playing.empty());
  EXPECT_FALSE(o.active_self()) << "the clip hides the object at its end";
  // Playing again starts over and shows the object.
  p->Play("Grow");
  EXPECT_TRUE(o.active_self());
  EXPECT_FLOAT_EQ(p->time, 0);
  EXPECT_FLOAT_EQ(o.local_scale.x, 1);
  // An unknown clip stops and puts the object back as it was created.
  p->Play("Spin");
  EXPECT_TRUE(p->playing.empty());
  EXPECT_FLOAT_EQ(o.local_scale.x, 2);
  EXPECT_EQ(o.image->color.a, 200);
  p->Play("Hold");
  // Runs past the clip's 0.5 seconds, so its end is reached.
  engine->RunFrame(0.6f);
  EXPECT_TRUE(o.active_self()) << "this clip holds its last pose";
}

namespace bombard::platform {
namespace {

// A scene built ahead on its own thread is the one a later load runs; one built ahead for another
// name is dropped, and a failed build ahead fails its load with the builder's reason.
TEST_F(EngineTest, AScenePreparedAheadIsTheOneLoadedAndOnlyForItsName) {
  // Atomic because the builder may run on another thread than the checks.
  std::atomic<int> builds{0};
  std::atomic<bool> off_thread{false};
  const std::thread::id game_thread = std::this_thread::get_id();
  engine->AddScene("Ahead", [&](Scene& s, std::string*) {
    ++builds;
    // Overwritten by each build, so it tells about the latest one.
    off_thread = std::this_thread::get_id() != game_thread;
    AddProbe(s, "ahead");
    return true;
  });
  engine->AddScene("Broken", [](Scene&, std::string* why) {
    *why = "broken on purpose";
    return false;
  });
  engine->Prepare("Ahead");
  std::string err;
  ASSERT_TRUE(engine->LoadScene("Ahead", &err)) << err;
  // One build in all: the load took over the prepared scene instead of running the builder again.
  EXPECT_EQ(builds, 1);
  EXPECT_TRUE(off_thread);
  EXPECT_EQ(engine->scene()->name(), "Ahead");
  EXPECT_EQ(log, (std::vector<std::string>{"ahead created", "ahead shown"})) << "its steps run at the load, once";
  engine->AddScene("Other", [](Scene&, std::string*) { return true; });
  engine->Prepare("Ahead");
  ASSERT_TRUE(engine->LoadScene("Other", &err)) << err;  // another scene: the one built ahead is dropped
  ASSERT_TRUE(engine->LoadScene("Ahead", &err)) << err;
  // The first load used one build, the second Prepare made one that was dropped, and the last load
  // made the third.
  EXPECT_EQ(builds, 3);
  EXPECT_FALSE(off_thread) << "built again at its load";
  // The failure happens during the build ahead, but is kept and reported by the load that asks for
  // this scene.
  engine->Prepare("Broken");
  EXPECT_FALSE(engine->LoadScene("Broken", &err));
  EXPECT_EQ(err, "broken on purpose");
}

}  // namespace
}  // namespace bombard::platform

namespace {

// A list whose entries are read by index.
class Lists : public Behaviour {
 public:
  BOMBARD_BEHAVIOUR(Lists)
  std::vector<float> values{1, 2};
};
void Lists::Describe(Describer<Lists>& d) { d.field("values", &Lists::values); }

// A call that breaks what a header asks for stops at once, saying where and how to mend the call.
TEST(CheckTest, AnEntryPastAListsEndStopsWithThePlaceAndHowToMendTheCall) {
  Lists b;
  const FieldInfo* f = TypeOf<Lists>().Field("values");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(std::get<double>(ReadPlain(b, *f, 1)), 2.0);
  EXPECT_DEATH(
      {
        EnableChecks();
        ReadPlain(b, *f, 2);
      },
      "FieldAccess.cpp:[0-9]+: check failed: i < list.size.*mend the call: ask for entries below FieldLength");
}

}  // namespace
