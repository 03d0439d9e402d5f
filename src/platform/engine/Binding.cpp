/*
 * Finds behaviour classes by name in one shared registry, and a class's fields and operations by
 * theirs. The registry keeps pointers, not copies, so a record must outlive its entry.
 */
#include "platform/engine/Binding.h"

namespace bombard::platform {

bool IsListKind(FieldKind kind) {
  switch (kind) {
    case FieldKind::FloatList:
    case FieldKind::IntList:
    case FieldKind::StringList:
    case FieldKind::ObjectList:
    case FieldKind::TemplateList:
    case FieldKind::BehaviourList:
      return true;
    default:
      return false;
  }
}

// The result points into `fields`, so adding a field later can leave it dangling.
const FieldInfo* BehaviourType::Field(const std::string& n) const {
  for (auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const OpInfo* BehaviourType::Op(const std::string& n) const {
  for (auto& o : ops)
    if (o.name == n) return &o;
  return nullptr;
}

BehaviourRegistry& BehaviourRegistry::Get() {
  static BehaviourRegistry registry;
  return registry;
}

// A second type with the same name replaces the first.
void BehaviourRegistry::Add(const BehaviourType* type) { types_[type->name] = type; }

const BehaviourType* BehaviourRegistry::Find(const std::string& name) const {
  auto it = types_.find(name);
  return it == types_.end() ? nullptr : it->second;
}

std::vector<const BehaviourType*> BehaviourRegistry::All() const {
  std::vector<const BehaviourType*> out;
  // The map is sorted, so the list comes out in name order, whatever the order of registration.
  for (auto& [n, t] : types_) out.push_back(t);
  return out;
}

}  // namespace bombard::platform
