#pragma once
// One small reader per part of a node: the transform keys, image, label, slider, button, input,
// dropdown and body. Each reads its part through the checked path of ContentCheck.h.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/ContentCheck.h"
#include "platform/engine/GameObject.h"

namespace bombard::content {

// A control binding written in content, resolved once every object and template is built.
struct BindingText {
  std::vector<platform::ControlBinding>* list;
  size_t index;
  std::string text;
};

// Reads every key of `node` but "name", "repeat", "behaviours" and "children" into `o`; the
// bindings of its button go to `bindings`. False with `error` for an unknown key or a wrong value.
bool ReadNodeParts(const nlohmann::json& node, platform::GameObject* o, const Where& where,
                   std::vector<BindingText>* bindings, std::string* error);

}  // namespace bombard::content
