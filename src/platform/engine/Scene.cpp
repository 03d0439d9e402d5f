#include "platform/engine/Scene.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_set>

#include "platform/services/VideoAdService.h"
#include "platform/services/PurchaseService.h"
#include "platform/engine/FieldAccess.h"
#include "platform/engine/Input.h"

namespace bombard::platform {

namespace {
Scene* g_current = nullptr;
}

Scene* Scene::Current() { return g_current; }
void Scene::SetCurrent(Scene* scene) { g_current = scene; }

Scene::Scene(std::string name, const Services& services)
    : name_(std::move(name)), services_(services), physics_(std::make_unique<PhysicsWorld>()) {
  calls_.remover = [this](uint64_t id) { Remove(ById(id)); };
  calls_.on_refused = [this](const std::string& problem) { Report(problem); };
}

void Scene::Report(const std::string& problem) {
  if (!reported_.insert(problem).second) return;
  problems_.push_back(problem);
  faults_.push_back(problem);
}

Scene::~Scene() {
  if (g_current == this) g_current = nullptr;
}

// --- Building ---

GameObject* Scene::Adopt(std::unique_ptr<GameObject> o, GameObject* parent) {
  o->id_ = next_id_++;
  o->order_ = next_order_++;
  o->scene_ = this;
  o->parent_ = parent;
  if (parent) parent->children_.push_back(o.get());
  o->visible_ = (parent ? parent->visible_ : true) && o->active_self_;
  GameObject* raw = o.get();
  order_.push_back(raw);
  for (auto& b : raw->behaviours_) {
    b->object_ = raw;
    Enlist(b.get());
    live_.insert(b.get());
  }
  objects_.emplace(raw->id_, std::move(o));
  return raw;
}

void Scene::Register(Behaviour* b) {
  // A behaviour added to an object already in the scene acts from the next frame on.
  if (live_.insert(b).second) Enlist(b);
}

void Scene::Enlist(Behaviour* b) {
  b->enlisted_ = next_enlisted_++;
  const auto slot = class_slots_.try_emplace(std::type_index(typeid(*b)), uint32_t(by_class_.size()));
  if (slot.second) by_class_.emplace_back();
  b->class_slot_ = slot.first->second;
  by_class_[b->class_slot_].push_back(b);
  behaviours_.push_back(b);
  if (!b->started_) unstarted_.push_back(b);
  if (b->WantsFrame()) framers_.push_back(b);
  if (b->WantsPhysicsStep()) steppers_.push_back(b);
}

GameObject* Scene::NewObject(const std::string& name, GameObject* parent) {
  auto o = std::make_unique<GameObject>();
  o->name = name;
  return Adopt(std::move(o), parent);
}

Template* Scene::NewTemplate(const std::string& name) {
  auto& slot = templates_[name];
  slot = std::make_unique<Template>(name);
  return slot.get();
}

Template* Scene::FindTemplate(const std::string& name) const {
  auto it = templates_.find(name);
  return it == templates_.end() ? nullptr : it->second.get();
}

void Scene::RunCreated(const std::vector<GameObject*>& objs) {
  for (GameObject* o : objs) {
    if (o->body_def && o->body_ < 0) MakeBody(o);
  }
  for (GameObject* o : objs) {
    // Behaviours added to an object after adoption (content building) are registered here.
    for (auto& b : o->behaviours_) {
      if (b->object_ != o) b->object_ = o;
    }
    for (size_t i = 0; i < o->behaviours_.size(); ++i) o->behaviours_[i]->Created();
    if (o->visible_ && !o->removed_)
      for (size_t i = 0; i < o->behaviours_.size(); ++i) o->behaviours_[i]->Shown();
  }
}

void Scene::Awake() {
  // Behaviours may have been added to objects after they were adopted; rebuild the update list.
  behaviours_.clear();
  unstarted_.clear();
  framers_.clear();
  steppers_.clear();
  live_.clear();
  for (auto& list : by_class_) list.clear();
  for (GameObject* o : order_)
    for (auto& b : o->behaviours_) {
      b->object_ = o;
      Enlist(b.get());
      live_.insert(b.get());
    }
  awake_ = true;
  SetCurrent(this);
  calls_.SetNow(time_);
  std::vector<GameObject*> all = order_;
  RunCreated(all);
}

void Scene::OnShown(const std::vector<GameObject*>& objs) {
  if (!awake_) return;
  for (GameObject* o : objs)
    for (size_t i = 0; i < o->behaviours_.size(); ++i) o->behaviours_[i]->Shown();
}

// --- Placing ---

GameObject* Scene::CopyTree(const Template& t, GameObject* parent) {
  const std::vector<GameObject*> src = t.Objects();
  // Recipe part -> its copy, sorted by the part once all are made (a recipe has a few parts).
  std::vector<std::pair<const GameObject*, GameObject*>> omap;
  std::vector<std::pair<const Behaviour*, Behaviour*>> bmap;
  omap.reserve(src.size());
  std::vector<GameObject*> made;
  made.reserve(src.size());
  for (const GameObject* s : src) {
    auto o = std::make_unique<GameObject>();
    o->name = s->name;
    o->tag = s->tag;
    o->local_position = s->local_position;
    o->local_rotation = s->local_rotation;
    o->local_scale = s->local_scale;
    o->width = s->width;
    o->height = s->height;
    o->layer = s->layer;
    o->image = s->image;
    o->label = s->label;
    o->slider = s->slider;
    o->button = s->button;
    o->input = s->input;
    o->dropdown = s->dropdown;
    o->body_def = s->body_def;
    o->active_self_ = s->active_self_;
    for (auto& b : s->behaviours_) {
      auto c = b->Clone();
      bmap.emplace_back(b.get(), c.get());
      o->behaviours_.push_back(std::move(c));
    }
    // A part comes after its parent, mostly right after it.
    GameObject* p = parent;
    if (s != src.front()) {
      auto it = std::find_if(omap.rbegin(), omap.rend(), [&](const auto& e) { return e.first == s->parent_; });
      if (it == omap.rend()) throw std::out_of_range("a recipe's part comes before its parent");
      p = it->second;
    }
    GameObject* raw = Adopt(std::move(o), p);
    omap.emplace_back(s, raw);
    made.push_back(raw);
  }
  // References inside the recipe point at the copy; references outside it stay.
  std::sort(omap.begin(), omap.end());
  std::sort(bmap.begin(), bmap.end());
  auto copy_of = [](const auto& map, auto* p) -> decltype(map.front().second) {
    auto it = std::lower_bound(map.begin(), map.end(), p, [](const auto& e, const void* k) { return e.first < k; });
    return it != map.end() && it->first == p ? it->second : nullptr;
  };
  const std::function<GameObject*(GameObject*)> remap_obj = [&](GameObject* p) {
    GameObject* c = copy_of(omap, p);
    return c ? c : p;
  };
  const std::function<Behaviour*(Behaviour*)> remap_beh = [&](Behaviour* p) {
    Behaviour* c = copy_of(bmap, p);
    return c ? c : p;
  };
  auto remap_bindings = [&](std::vector<ControlBinding>& list) {
    for (auto& cb : list)
      if (Behaviour* c = copy_of(bmap, cb.target)) cb.target = c;
  };
  for (GameObject* o : made) {
    if (o->button) {
      remap_bindings(o->button->on_tap);
      remap_bindings(o->button->on_press);
      remap_bindings(o->button->on_release);
    }
    if (o->input) remap_bindings(o->input->on_end_edit), remap_bindings(o->input->on_submit);
    if (o->dropdown) remap_bindings(o->dropdown->on_change);
    for (auto& b : o->behaviours_) RemapReferences(*b, remap_obj, remap_beh);
  }
  RunCreated(made);
  return made.front();
}

GameObject* Scene::Place(const Template& t, GameObject* parent) { return CopyTree(t, parent); }

GameObject* Scene::Place(const Template& t, const Vec3& position, const Quat& rotation) {
  // Set the transform before the created steps run, as the recipe's own would be.
  const Vec3 keep_p = t.root()->local_position;
  const Quat keep_r = t.root()->local_rotation;
  t.root()->local_position = position;
  t.root()->local_rotation = rotation;
  GameObject* o = CopyTree(t, nullptr);
  t.root()->local_position = keep_p;
  t.root()->local_rotation = keep_r;
  return o;
}

GameObject* Scene::CreateObject(const std::string& name) { return NewObject(name, nullptr); }

bool Scene::IsLive(const Behaviour* b) const { return live_.count(b) != 0; }

bool Scene::IsLive(const Behaviour* b, uint64_t object_id) const {
  return live_.count(b) != 0 && b->object().id() == object_id;
}

void Scene::Remove(GameObject* o) {
  if (!o || o->removed_) return;
  o->removed_ = true;
  to_remove_.push_back(o);
  for (GameObject* c : o->children_) Remove(c);
}

void Scene::Remove(GameObject* o, float delay) {
  if (o) calls_.RemoveLater(o->id_, delay);
}

// --- Finding ---

bool Scene::HasTag(const std::string& tag) const {
  for (GameObject* o : order_)
    if (o->visible_ && o->tag == tag) return true;
  return false;
}

int Scene::CountTag(const std::string& tag) const {
  int n = 0;
  for (GameObject* o : order_)
    if (o->visible_ && o->tag == tag) ++n;
  return n;
}

void Scene::ClassesOf(const BehaviourType& type, std::vector<uint32_t>* out) const {
  std::vector<uint8_t>& is = class_is_[&type];
  if (is.size() < by_class_.size()) is.resize(by_class_.size(), 0);
  for (uint32_t slot = 0; slot < by_class_.size(); ++slot) {
    const std::vector<Behaviour*>& list = by_class_[slot];
    if (list.empty()) continue;
    if (is[slot] == 0) is[slot] = type.is(*list.front()) ? 2 : 1;
    if (is[slot] == 2) out->push_back(slot);
  }
}

Behaviour* Scene::Find(const BehaviourType& type) const {
  // The oldest is the front of one of its classes' lists.
  std::vector<uint32_t> classes;
  ClassesOf(type, &classes);
  Behaviour* first = nullptr;
  for (uint32_t slot : classes) {
    Behaviour* b = by_class_[slot].front();
    if (!first || b->enlisted_ < first->enlisted_) first = b;
  }
  return first;
}

std::vector<Behaviour*> Scene::FindAll(const BehaviourType& type) const {
  std::vector<uint32_t> classes;
  ClassesOf(type, &classes);
  std::vector<Behaviour*> out;
  for (uint32_t slot : classes) out.insert(out.end(), by_class_[slot].begin(), by_class_[slot].end());
  if (classes.size() > 1)
    std::sort(out.begin(), out.end(), [](const Behaviour* a, const Behaviour* b) { return a->enlisted_ < b->enlisted_; });
  return out;
}

GameObject* Scene::FindPath(const std::string& path) const { return FindPath("/" + path, nullptr); }

GameObject* Scene::FindPath(const std::string& path, GameObject* from) const {
  if (path.empty()) return nullptr;
  const bool absolute = path[0] == '/';
  GameObject* cur = absolute ? nullptr : from;
  if (!absolute && !cur) return nullptr;
  size_t start = absolute ? 1 : 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string_view part(path.data() + start, end - start);
    start = end + 1;
    if (!absolute && (part.empty() || part == ".")) continue;
    if (!absolute && part == "..") {
      if (!(cur = cur->parent())) return nullptr;
      continue;
    }
    GameObject* next = nullptr;
    if (!cur) {
      for (GameObject* o : order_)
        if (!o->parent_ && o->name == part) {
          next = o;
          break;
        }
    } else {
      next = cur->Child(std::string(part));
    }
    if (!next) return nullptr;
    cur = next;
  }
  return cur;
}

GameObject* Scene::ById(uint64_t id) const {
  auto it = objects_.find(id);
  return it == objects_.end() ? nullptr : it->second.get();
}

std::vector<GameObject*> Scene::Roots() const {
  std::vector<GameObject*> out;
  for (GameObject* o : order_)
    if (!o->parent_) out.push_back(o);
  return out;
}

// --- Physics ---

void Scene::MakeBody(GameObject* o) {
  BodyDef d = *o->body_def;
  const Vec3 p = o->WorldPosition();
  const Vec3 s = o->WorldScale();
  d.x = p.x;
  d.y = p.y;
  d.angle = o->WorldRotation().DegreesZ() * 0.0174532925f;
  d.half_w *= std::abs(s.x);
  d.half_h *= std::abs(s.y);
  d.radius *= std::max(std::abs(s.x), std::abs(s.y));
  o->body_ = physics_->Create(d, o->id_);
  o->body_enabled_ = true;
  o->body_x_ = d.x;
  o->body_y_ = d.y;
  o->moved_ = false;
  bodied_.push_back(o);
}

void Scene::SyncBodiesBeforeStep() {
  // Only bodies moved by code follow their object; moving a body makes the world look for new
  // contacts, so nothing else is touched. A hidden object's body stays out of the world: it neither
  // moves nor meets anything until the object is shown again (the field's spare grounds, a closed
  // screen's bodies).
  for (GameObject* o : bodied_) {
    if (o->body_enabled_ != o->visible_) {
      o->body_enabled_ = o->visible_;
      physics_->SetEnabled(o->body_, o->visible_);
    }
    if (o->moved_) {
      Vec3 p;
      Quat r;
      o->WorldTransform(&p, &r, nullptr);
      physics_->SetTransform(o->body_, p.x, p.y, r.DegreesZ() * 0.0174532925f);
      o->body_x_ = p.x;
      o->body_y_ = p.y;
      o->moved_ = false;
    }
  }
}

void Scene::SyncBodiesAfterStep() {
  // A dynamic body that moved carries its object along; one that stayed (a monster) costs nothing.
  // Bombs in flight share a parent: its world transform is walked once while nothing above it moves.
  const GameObject* known_parent = nullptr;
  bool known = false;
  Vec3 pp, ps;
  Quat pr;
  for (GameObject* o : bodied_) {
    float x, y, a;
    physics_->GetTransform(o->body_, &x, &y, &a);
    if (x == o->body_x_ && y == o->body_y_) continue;
    o->body_x_ = x;
    o->body_y_ = y;
    if (!physics_->IsDynamic(o->body_)) continue;
    if (!known || o->parent_ != known_parent) {
      o->ParentTransform(&pp, &pr, &ps);
      known_parent = o->parent_;
      known = true;
    }
    o->SetWorldXY(x, y, pp, pr, ps);
    o->moved_ = false;
    for (const GameObject* up = known_parent; up; up = up->parent_)
      if (up == o) {
        known = false;  // it moved the known parent
        break;
      }
  }
}

void Scene::DeliverContact(GameObject* o, const std::string& other_tag) {
  if (!o) return;
  for (size_t i = 0; i < o->behaviours_.size(); ++i) o->behaviours_[i]->Contact(other_tag);
}

// --- The frame ---

GameObject* Scene::MainCamera() const {
  if (!camera_looked_up_ && awake_) {
    camera_looked_up_ = true;
    for (GameObject* o : order_)
      if (!o->parent() && o->name == "Main Camera") {
        camera_id_ = o->id();
        break;
      }
  }
  return camera_id_ ? ById(camera_id_) : nullptr;
}

void Scene::Fire(GameObject* control, ControlEventKind kind) {
  if (!control || !control->button) return;
  Invoke(kind == ControlEventKind::Tap     ? control->button->on_tap
         : kind == ControlEventKind::Press ? control->button->on_press
                                           : control->button->on_release);
}

void Scene::Invoke(const std::vector<ControlBinding>& bindings) {
  // Copy: an operation may change the control's own bindings.
  const std::vector<ControlBinding> list = bindings;
  for (const ControlBinding& cb : list) {
    if (!cb.target || !cb.op) continue;
    if (!live_.count(cb.target)) continue;  // its object is gone
    cb.op->call(*cb.target, cb.arg);
  }
}

void Scene::RunFrame(float dt) {
  SetCurrent(this);
  delta_ = dt;
  time_ += dt;
  calls_.SetNow(time_);

  // 1. Input: the ad and purchase services' events, control events, keys, touches.
  if (services_.ads) services_.ads->DeliverEvents();
  if (services_.purchases) services_.purchases->DeliverEvents();
  Input& in = *services_.input;
  in.BeginFrame();
  for (const ControlEvent& e : in.Controls()) {
    GameObject* o = ById(e.object_id);
    if (!o || !o->visible_ || !o->button || !o->button->enabled) continue;
    Fire(o, e.kind);
  }
  if (!in.Touches().empty() && touch_binding.target && touch_binding.op)
    touch_binding.op->call(*touch_binding.target, touch_binding.arg);

  // 2. Physics: fixed steps; contacts are delivered after each step, never inside it.
  physics_accumulator_ += dt;
  while (physics_accumulator_ >= kPhysicsStep) {
    physics_accumulator_ -= kPhysicsStep;
    const size_t n = steppers_.size();
    for (size_t i = 0; i < n; ++i) {
      Behaviour* b = steppers_[i];
      if (b->object_->visible_) b->PhysicsStep();
    }
    SyncBodiesBeforeStep();
    contacts_.clear();
    physics_->Step(kPhysicsStep, &contacts_);
    SyncBodiesAfterStep();
    for (const ContactPair& c : contacts_) {
      GameObject* a = ById(c.a);
      GameObject* b = ById(c.b);
      if (!a || !b || !a->visible_ || !b->visible_) continue;
      DeliverContact(a, b->tag);
      DeliverContact(b, a->tag);
    }
  }

  // 3. Started steps, then frame steps, in placement order. Objects placed during this phase
  //    first act in the next frame.
  //    Each pass walks only the behaviours it may call: those not started yet, those with a frame step.
  const size_t unstarted = unstarted_.size(), framers = framers_.size();
  bool any_started = false;
  for (size_t i = 0; i < unstarted; ++i) {
    Behaviour* b = unstarted_[i];
    if (!b->started_ && b->object_->visible_) {
      b->started_ = true;
      any_started = true;
      b->Started();
    }
  }
  if (any_started) std::erase_if(unstarted_, [](Behaviour* b) { return b->started_; });
  for (size_t i = 0; i < framers; ++i) {
    Behaviour* b = framers_[i];
    if (b->started_ && b->object_->visible_) b->Frame();
  }

  // 4. Timed calls that are due.
  calls_.RunDue(time_);

  // 5. Removals.
  Sweep();
}

void Scene::DestroyNow(GameObject* o) {
  if (o->body_ >= 0) {
    physics_->Destroy(o->body_);
    o->body_ = -1;
  }
}

namespace {

// Removes from `list` (kept in the order of `key`) every item `gone` names, all of which come at
// or after the first item whose key is `from`: the search for where they start is a halving one,
// and only the rest of the list is walked. A frame removes a few objects, mostly placed not long
// ago, from lists of well over a thousand.
template <class T, class Key, class Gone>
void EraseFrom(std::vector<T*>& list, uint64_t from, Key key, Gone gone) {
  auto start = std::partition_point(list.begin(), list.end(), [&](const T* x) { return key(x) < from; });
  list.erase(std::remove_if(start, list.end(), gone), list.end());
}

}  // namespace

void Scene::Sweep() {
  if (to_remove_.empty()) return;
  // Every object marked for removal is in to_remove_, so the mark alone tells what goes.
  std::vector<GameObject*> doomed;
  doomed.swap(to_remove_);
  // Their pending timed calls end with them, in one pass over the calls.
  calls_.CancelAllOf([](const Behaviour* b) { return b->object_->removed_; });
  for (GameObject* o : doomed) DestroyNow(o);
  uint64_t first_order = UINT64_MAX, first_enlisted = UINT64_MAX;
  for (GameObject* o : doomed) {
    if (o->parent_ && !o->parent_->removed_) {
      auto& sib = o->parent_->children_;
      sib.erase(std::remove(sib.begin(), sib.end(), o), sib.end());
    }
    first_order = std::min(first_order, o->order_);
    // A behaviour never listed reads 0 here, and the lists are then walked whole.
    for (auto& b : o->behaviours_) first_enlisted = std::min(first_enlisted, b->enlisted_);
  }
  // The object list is in placement order, the behaviour lists in listing order.
  auto object_gone = [](GameObject* o) { return o->removed_; };
  EraseFrom(order_, first_order, [](const GameObject* o) { return o->order_; }, object_gone);
  auto gone = [](Behaviour* b) { return b->object_->removed_; };
  auto enlisted = [](const Behaviour* b) { return b->enlisted_; };
  EraseFrom(behaviours_, first_enlisted, enlisted, gone);
  EraseFrom(unstarted_, first_enlisted, enlisted, gone);
  EraseFrom(framers_, first_enlisted, enlisted, gone);
  EraseFrom(steppers_, first_enlisted, enlisted, gone);
  std::vector<uint32_t> slots;
  for (GameObject* o : doomed)
    for (auto& b : o->behaviours_)
      if (b->class_slot_ < by_class_.size()) slots.push_back(b->class_slot_);
  std::sort(slots.begin(), slots.end());
  slots.erase(std::unique(slots.begin(), slots.end()), slots.end());
  for (uint32_t slot : slots) EraseFrom(by_class_[slot], first_enlisted, enlisted, gone);
  std::erase_if(bodied_, object_gone);
  for (GameObject* o : doomed) {
    for (auto& b : o->behaviours_) live_.erase(b.get());
    objects_.erase(o->id_);
  }
}

}  // namespace bombard::platform
