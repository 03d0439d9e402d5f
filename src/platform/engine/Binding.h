#pragma once
// The binding registry: every behaviour declares its public operations and fields by their game names.
// The scene binds controls to operations through it, the scenario runner reads, sets and calls through
// it, cloning a template remaps references through it, and the content loader fills fields through it.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/base/Check.h"
#include "platform/engine/Controls.h"
#include "platform/engine/Math.h"

namespace bombard::platform {

class Behaviour;
class GameObject;
class Template;

enum class ArgKind : uint8_t { None, Int, Float, String };

struct OpInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  std::function<void(Behaviour&, const Arg&)> call;
};

enum class FieldKind : uint8_t {
  Float, Int, Bool, String, Rotation, Object, Template, Behaviour,
  FloatList, IntList, StringList, ObjectList, TemplateList, BehaviourList,
};

bool IsListKind(FieldKind kind);

struct FieldInfo {
  std::string name;
  FieldKind kind = FieldKind::Float;
  std::string ref_class;  // for Behaviour and BehaviourList: the class the reference must carry
  std::function<void*(Behaviour&)> addr;  // the member itself
  // Behaviour references, typed through these so that a wrong class is refused.
  std::function<Behaviour*(Behaviour&, size_t)> get_ref;
  std::function<bool(Behaviour&, size_t, Behaviour*)> set_ref;
  std::function<size_t(Behaviour&)> size;  // list length (references included)
  std::function<void(Behaviour&, size_t)> resize;
  // A reference the behaviour cannot work without: content that leaves it empty is refused at load.
  bool required = false;
  // For a list read entry by entry beside another list of the same behaviour (a stage's gold
  // beside the stage's monster): that list's name; content must give both the same length.
  std::string same_length_as;
};

class BehaviourType {
 public:
  std::string name;
  std::function<std::unique_ptr<Behaviour>()> make;
  std::vector<FieldInfo> fields;
  std::vector<OpInfo> ops;
  std::function<bool(const Behaviour&)> is;  // true when a behaviour is of this class (or derived)

  const FieldInfo* Field(const std::string& n) const;
  const OpInfo* Op(const std::string& n) const;
};

// Every behaviour class known to the game, by name.
class BehaviourRegistry {
 public:
  static BehaviourRegistry& Get();
  void Add(const BehaviourType* type);
  const BehaviourType* Find(const std::string& name) const;
  std::vector<const BehaviourType*> All() const;

 private:
  std::map<std::string, const BehaviourType*> types_;
};

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct ListEntry { using type = T; };
template <class T, class A>
struct ListEntry<std::vector<T, A>> { using type = T; };
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

// Collects the fields and operations of behaviour class T. Used in T::Describe.
template <class T>
class Describer {
 public:
  explicit Describer(BehaviourType* type) : type_(type) {}

  template <class M>
  Describer& field(const char* name, M T::*member) {
    static_assert(!NamesNoClass<M>(), "a reference typed by a role names its class: field(name, member, \"Class\")");
    return field(name, member, nullptr);
  }
  // A reference field typed by a role its class plays (a base declared on a lower floor): content
  // wires it by `ref_class`, the class the referenced behaviour must carry, which derives from it.
  template <class M>
  Describer& field(const char* name, M T::*member, const char* ref_class) {
    FieldInfo f;
    f.name = name;
    f.addr = [member](Behaviour& b) -> void* { return &(static_cast<T&>(b).*member); };
    if constexpr (std::is_same_v<M, float>) f.kind = FieldKind::Float;
    else if constexpr (std::is_same_v<M, int32_t>) f.kind = FieldKind::Int;
    else if constexpr (std::is_same_v<M, bool>) f.kind = FieldKind::Bool;
    else if constexpr (std::is_same_v<M, std::string>) f.kind = FieldKind::String;
    else if constexpr (std::is_same_v<M, Quat>) f.kind = FieldKind::Rotation;
    else if constexpr (std::is_same_v<M, GameObject*>) f.kind = FieldKind::Object;
    else if constexpr (std::is_same_v<M, Template*>) f.kind = FieldKind::Template;
    else if constexpr (std::is_same_v<M, std::vector<float>>) f.kind = FieldKind::FloatList;
    else if constexpr (std::is_same_v<M, std::vector<int32_t>>) f.kind = FieldKind::IntList;
    else if constexpr (std::is_same_v<M, std::vector<std::string>>) f.kind = FieldKind::StringList;
    else if constexpr (std::is_same_v<M, std::vector<GameObject*>>) f.kind = FieldKind::ObjectList;
    else if constexpr (std::is_same_v<M, std::vector<Template*>>) f.kind = FieldKind::TemplateList;
    else if constexpr (IsVector<M>::value) {
      using P = typename M::value_type;
      static_assert(std::is_pointer_v<P>, "list fields hold numbers, whole numbers, texts, objects, templates or behaviours");
      using R = std::remove_pointer_t<P>;
      static_assert(std::is_base_of_v<Behaviour, R>, "a reference list must hold behaviours");
      f.kind = FieldKind::BehaviourList;
      f.ref_class = ClassName<R>(ref_class);
      f.get_ref = [member](Behaviour& b, size_t i) -> Behaviour* {
        auto& v = static_cast<T&>(b).*member;
        return i < v.size() ? v[i] : nullptr;
      };
      f.set_ref = [member](Behaviour& b, size_t i, Behaviour* r) {
        auto& v = static_cast<T&>(b).*member;
        R* typed = r ? dynamic_cast<R*>(r) : nullptr;
        if ((r && !typed) || i >= v.size()) return false;
        v[i] = typed;
        return true;
      };
    } else {
      static_assert(std::is_pointer_v<M>, "unsupported field type");
      using R = std::remove_pointer_t<M>;
      static_assert(std::is_base_of_v<Behaviour, R>, "a reference field must point at a behaviour");
      f.kind = FieldKind::Behaviour;
      f.ref_class = ClassName<R>(ref_class);
      f.get_ref = [member](Behaviour& b, size_t) -> Behaviour* { return static_cast<T&>(b).*member; };
      f.set_ref = [member](Behaviour& b, size_t, Behaviour* r) {
        R* typed = r ? dynamic_cast<R*>(r) : nullptr;
        if (r && !typed) return false;
        static_cast<T&>(b).*member = typed;
        return true;
      };
    }
    if constexpr (IsVector<M>::value) {
      f.size = [member](Behaviour& b) { return (static_cast<T&>(b).*member).size(); };
      f.resize = [member](Behaviour& b, size_t n) { (static_cast<T&>(b).*member).resize(n); };
    }
    type_->fields.push_back(std::move(f));
    return *this;
  }

  // Marks the field declared just before as required: content must wire it (every entry of a list).
  Describer& required() {
    BOMBARD_CHECK(!type_->fields.empty(), "write .required() right after the .field(...) it marks");
    type_->fields.back().required = true;
    return *this;
  }

  // Marks the list field declared just before as read beside list `other`, one entry each.
  Describer& same_length_as(const char* other) {
    BOMBARD_CHECK(!type_->fields.empty() && IsListKind(type_->fields.back().kind),
                  "write .same_length_as(\"other\") right after the list .field(...) it marks");
    type_->fields.back().same_length_as = other;
    return *this;
  }

  Describer& op(const char* name, void (T::*fn)()) {
    type_->ops.push_back({name, ArgKind::None, [fn](Behaviour& b, const Arg&) { (static_cast<T&>(b).*fn)(); }});
    return *this;
  }
  Describer& op(const char* name, void (T::*fn)(int32_t)) {
    type_->ops.push_back({name, ArgKind::Int, [fn](Behaviour& b, const Arg& a) {
                            (static_cast<T&>(b).*fn)(std::holds_alternative<int32_t>(a) ? std::get<int32_t>(a) : 0);
                          }});
    return *this;
  }
  Describer& op(const char* name, void (T::*fn)(float)) {
    type_->ops.push_back({name, ArgKind::Float, [fn](Behaviour& b, const Arg& a) {
                            float v = 0;
                            if (std::holds_alternative<float>(a)) v = std::get<float>(a);
                            else if (std::holds_alternative<int32_t>(a)) v = float(std::get<int32_t>(a));
                            (static_cast<T&>(b).*fn)(v);
                          }});
    return *this;
  }
  Describer& op(const char* name, void (T::*fn)(const std::string&)) {
    type_->ops.push_back({name, ArgKind::String, [fn](Behaviour& b, const Arg& a) {
                            static const std::string empty;
                            (static_cast<T&>(b).*fn)(std::holds_alternative<std::string>(a) ? std::get<std::string>(a) : empty);
                          }});
    return *this;
  }

 private:
  // The class a reference to R must carry: R's own, unless the field names one deriving from R.
  template <class R>
  static const char* ClassName(const char* ref_class) {
    if constexpr (requires { R::kClassName; }) return ref_class ? ref_class : R::kClassName;
    else return ref_class;
  }
  // True for a reference (or list of them) to a behaviour base that has no class name of its own.
  template <class M>
  static constexpr bool NamesNoClass() {
    using P = typename ListEntry<M>::type;
    if constexpr (!std::is_pointer_v<P> || std::is_same_v<P, GameObject*> || std::is_same_v<P, Template*>) return false;
    else return !requires { std::remove_pointer_t<P>::kClassName; };
  }

  BehaviourType* type_;
};

// The type record of behaviour class T, built once from T::Describe.
template <class T>
const BehaviourType& TypeOf() {
  static const BehaviourType* type = [] {
    auto* t = new BehaviourType;
    t->name = T::kClassName;
    t->make = [] { return std::make_unique<T>(); };
    t->is = [](const Behaviour& b) { return dynamic_cast<const T*>(&b) != nullptr; };
    Describer<T> d(t);
    T::Describe(d);
    return t;
  }();
  return *type;
}

template <class T>
void RegisterBehaviour() {
  BehaviourRegistry::Get().Add(&TypeOf<T>());
}

}  // namespace bombard::platform
