#pragma once
// Resolving the references of content once everything is built: object paths (through the scene's
// own path lookup), templates "@name", behaviours ("PATH", "#Class", "@template/Part") and control
// bindings "[PATH:]Class.Op[(ARG)]".
#include <string>

#include "platform/engine/Scene.h"

namespace bombard::content {

class References {
 public:
  explicit References(platform::Scene& scene) : scene_(scene) {}

  // An object by path from `from` ("Hit", "../Bar", "."), or from the root for "/Canvas/...".
  platform::GameObject* Object(const std::string& path, platform::GameObject* from) const {
    return scene_.FindPath(path, from);
  }
  // A template named "@name", or null.
  platform::Template* TemplateNamed(const std::string& text) const;
  // A behaviour of class `type`: on the object at a path from `from`; "#Class", the first of that
  // class in template `tmpl` (when not null), else in the scene; "@template" or "@template/Part",
  // one on a template. Null when there is none or it is of another class.
  platform::Behaviour* BehaviourAt(const std::string& text, const platform::BehaviourType& type,
                                   platform::GameObject* from, platform::Template* tmpl) const;
  // A binding: "[PATH:]Class.Op" or "[PATH:]Class.Op(ARG)", ARG an integer, a number or a "text" as
  // the operation takes. Without PATH the target is the behaviour of that class in the same
  // template copy, else the first in the scene. False with `error` (what is wrong) otherwise.
  bool Binding(const std::string& text, platform::GameObject* from, platform::Template* tmpl,
               platform::ControlBinding* out, std::string* error) const;

 private:
  platform::Scene& scene_;
};

}  // namespace bombard::content
