#pragma once
// A template: a recipe for placing a ready copy. Its objects never act and are never found in the
// scene; placing one copies the whole tree (behaviours with their field values) into the scene.
// The template itself may be changed (a popup's text is written into it before each copy).
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"

namespace bombard::platform {

class Template {
 public:
  explicit Template(std::string name);
  const std::string& name() const { return name_; }
  // The root object of the recipe.
  GameObject* root() const { return objects_.front().get(); }
  // Adds an object to the recipe under `parent` (an object of this template).
  GameObject* NewObject(const std::string& name, GameObject* parent);
  // Every object of the recipe, root first, parents before children.
  std::vector<GameObject*> Objects() const;

 private:
  std::string name_;
  std::vector<std::unique_ptr<GameObject>> objects_;
};

}  // namespace bombard::platform
