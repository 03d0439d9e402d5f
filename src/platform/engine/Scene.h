#pragma once
// A scene: its objects in placement order, its templates, timed calls and physics, and the frame.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/engine/CallScheduler.h"
#include "platform/engine/Input.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PhysicsWorld.h"
#include "platform/engine/Template.h"

namespace bombard::platform {

class SettingsStore;
class Random;
class Audio;
class AppServices;
class Input;
class VideoAdService;
class PurchaseService;

// The engine services a scene hands to its behaviours.
struct Services {
  SettingsStore* store = nullptr;
  Random* random = nullptr;
  Audio* audio = nullptr;
  AppServices* app = nullptr;
  Input* input = nullptr;
  VideoAdService* ads = nullptr;  // the rewarded-video service; null where there is none
  PurchaseService* purchases = nullptr;  // the purchase service; null where there is none
};

class Scene {
 public:
  static constexpr float kPhysicsStep = 1.0f / 50.0f;

  Scene(std::string name, const Services& services);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // The scene being played (the one the engine runs), or null.
  static Scene* Current();
  static void SetCurrent(Scene* scene);

  const std::string& name() const { return name_; }
  SettingsStore& store() const { return *services_.store; }
  Random& random() const { return *services_.random; }
  Audio& audio() const { return *services_.audio; }
  AppServices& app() const { return *services_.app; }
  Input& input() const { return *services_.input; }
  // The rewarded-video service, or null.
  VideoAdService* ads() const { return services_.ads; }
  // The purchase service, or null.
  PurchaseService* purchases() const { return services_.purchases; }
  CallScheduler& calls() { return calls_; }
  PhysicsWorld& physics() { return *physics_; }

  // Duration of the last frame, in seconds, and game time since the scene started.
  float DeltaTime() const { return delta_; }
  double Time() const { return time_; }

  // --- Building (content loading): objects made here run no step until Awake(). ---
  GameObject* NewObject(const std::string& name, GameObject* parent);
  Template* NewTemplate(const std::string& name);
  Template* FindTemplate(const std::string& name) const;
  // Runs the created step (then the shown step of visible ones) of every object built so far.
  void Awake();

  // --- Placing and removing ---
  // Places a copy of `t` under `parent` (null: at the root), keeping the template's local transform.
  GameObject* Place(const Template& t, GameObject* parent);
  // Places a copy at a world position and rotation, at the root.
  GameObject* Place(const Template& t, const Vec3& position, const Quat& rotation);
  // Creates a bare object now, during play (runs the created step of anything added later by hand).
  GameObject* CreateObject(const std::string& name);
  // Marks `o` (and its children) for removal at the end of the frame; it still acts until then.
  void Remove(GameObject* o);
  // Removes `o` after `delay` seconds.
  void Remove(GameObject* o, float delay);

  // --- Finding ---
  // Whether a visible object with `tag` exists (objects marked for removal still count).
  bool HasTag(const std::string& tag) const;
  int CountTag(const std::string& tag) const;
  // The oldest object carrying a behaviour of `type`, or null. Hidden objects count.
  Behaviour* Find(const BehaviourType& type) const;
  template <class T>
  T* Find() const {
    return static_cast<T*>(Find(TypeOf<T>()));
  }
  // Every behaviour of `type`, oldest first.
  std::vector<Behaviour*> FindAll(const BehaviourType& type) const;
  // An object by path from the root ("Canvas/Battle/BossButton"), or null.
  GameObject* FindPath(const std::string& path) const;
  // An object by path from `from` ("Hit", "../Bar", "." for `from` itself), or from the root when the
  // path starts with "/". `from` may be an object of a template. Null when no object is there.
  GameObject* FindPath(const std::string& path, GameObject* from) const;
  GameObject* ById(uint64_t id) const;
  // The root object named "Main Camera", through which the front end shows the world (the screen
  // layer under "Canvas" excepted), or null. Looked up once, after the scene is built.
  GameObject* MainCamera() const;
  // Whether `b` still belongs to an object of this scene (not yet swept away). A pointer kept across
  // frames may by then name a newer behaviour placed where a removed one was: ask with the id of the
  // object it belonged to (`LiveRef` below does), so that only that same behaviour counts as live.
  bool IsLive(const Behaviour* b) const;
  bool IsLive(const Behaviour* b, uint64_t object_id) const;
  // Every live object, in placement order (the front end draws from the roots).
  const std::vector<GameObject*>& Objects() const { return order_; }
  std::vector<GameObject*> Roots() const;

  // Hook for the touch-effect operation, called in the input phase of a frame that has touches.
  ControlBinding touch_binding;

  // --- The frame ---
  // Runs one frame of `dt` seconds: input, physics, started and frame steps, timed calls, removals.
  void RunFrame(float dt);
  // Fires a control's binding list now, as a control event does.
  void Fire(GameObject* control, ControlEventKind kind);
  // Calls every binding of `list` whose behaviour is still live, now (a copy is taken first, since
  // an operation may change the list).
  void Invoke(const std::vector<ControlBinding>& list);
  // Delivers a contact to `o` from an object tagged `other_tag`, as the physics phase does.
  void DeliverContact(GameObject* o, const std::string& other_tag);
  // Problems met while running, for the log (a stored value out of range, ...). The window logs
  // them and the scenario runner writes them to its log; whoever shows them clears the list.
  std::vector<std::string>& problems() { return problems_; }
  // A fault to be mended in the game's code or content (a timed call refused, a reference that a
  // behaviour needs left unset, a table missing), saying how to mend it: it joins problems() unless
  // this scene reported the same text before (a per-frame fault is told once), and it fails a
  // scenario file. TakeFaults() hands over the faults reported since the last call.
  void Report(const std::string& problem);
  std::vector<std::string> TakeFaults() { return std::exchange(faults_, {}); }

 private:
  friend class GameObject;
  GameObject* Adopt(std::unique_ptr<GameObject> o, GameObject* parent);
  void Register(Behaviour* b);
  // Adds a live behaviour to the update list and to the passes it takes part in.
  void Enlist(Behaviour* b);
  GameObject* CopyTree(const Template& t, GameObject* parent);
  void RunCreated(const std::vector<GameObject*>& objs);
  void Sweep();
  void DestroyNow(GameObject* o);
  void SyncBodiesBeforeStep();
  void SyncBodiesAfterStep();
  void MakeBody(GameObject* o);
  void OnShown(const std::vector<GameObject*>& objs);

  std::string name_;
  Services services_;
  CallScheduler calls_;
  std::unique_ptr<PhysicsWorld> physics_;
  std::unordered_map<uint64_t, std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> order_;          // live objects, placement order
  std::vector<Behaviour*> behaviours_;      // live behaviours, placement order
  // Subsets of behaviours_, in the same order: not started yet; with a frame step; with a physics
  // step (a class's wishes do not change).
  std::vector<Behaviour*> unstarted_, framers_, steppers_;
  std::map<std::string, std::unique_ptr<Template>> templates_;
  std::vector<GameObject*> to_remove_;
  std::vector<GameObject*> bodied_;         // objects with a body
  std::vector<ContactPair> contacts_;
  std::vector<std::string> problems_;
  std::vector<std::string> faults_;
  std::unordered_set<std::string> reported_;
  std::unordered_set<const Behaviour*> live_;
  // The live behaviours by class (the object's own, most derived one), each list in listing order,
  // so that finding by type looks at the classes rather than at every behaviour.
  std::unordered_map<std::type_index, uint32_t> class_slots_;
  std::vector<std::vector<Behaviour*>> by_class_;
  // Whether a class is of a type (or derived from it), by type and class slot: 0 not known yet,
  // 1 no, 2 yes. A class's answer never changes.
  mutable std::unordered_map<const BehaviourType*, std::vector<uint8_t>> class_is_;
  // The slots of the classes of `type` that have live behaviours.
  void ClassesOf(const BehaviourType& type, std::vector<uint32_t>* out) const;
  uint64_t next_id_ = 1;
  uint64_t next_order_ = 1;
  uint64_t next_enlisted_ = 1;
  float delta_ = 0;
  double time_ = 0;
  float physics_accumulator_ = 0;
  bool awake_ = false;
  mutable uint64_t camera_id_ = 0;
  mutable bool camera_looked_up_ = false;
};

// A behaviour kept across frames that may be removed meanwhile: Get gives it only while that same
// behaviour lives, never a newer one that memory placed at the same address.
template <class T>
class LiveRef {
 public:
  LiveRef() = default;
  LiveRef(T* b) : b_(b), object_id_(b ? b->object().id() : 0) {}  // NOLINT: a plain pointer converts
  T* Get(const Scene& scene) const { return b_ && scene.IsLive(b_, object_id_) ? b_ : nullptr; }

 private:
  T* b_ = nullptr;
  uint64_t object_id_ = 0;
};

}  // namespace bombard::platform
