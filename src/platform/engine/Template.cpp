/*
 * Builds a tree of objects that starts with its root; the flat list owns them, while parent and
 * child links are plain pointers.
 */
#include "platform/engine/Template.h"

namespace bombard::platform {

Template::Template(std::string name) : name_(std::move(name)) {
  objects_.push_back(std::make_unique<GameObject>());
  objects_.back()->name = name_;
}

GameObject* Template::NewObject(const std::string& name, GameObject* parent) {
  auto o = std::make_unique<GameObject>();
  o->name = name;
  GameObject* p = parent ? parent : root();
  o->parent_ = p;
  p->children_.push_back(o.get());
  o->visible_ = p->visible_ && o->active_self_;
  // The move keeps the object's address, so the pointer already stored in the parent stays good.
  objects_.push_back(std::move(o));
  return objects_.back().get();
}

static void Collect(GameObject* o, std::vector<GameObject*>* out) {
  out->push_back(o);
  for (GameObject* c : o->children()) Collect(c, out);
}

// Follows child links, not creation order: A, B, then C under A reads root, A, C, B.
std::vector<GameObject*> Template::Objects() const {
  std::vector<GameObject*> out;
  Collect(root(), &out);
  return out;
}

}  // namespace bombard::platform
