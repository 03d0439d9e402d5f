/*
 * Reaches the fields of a behaviour through their FieldInfo, with the field's kind deciding which
 * C++ type its storage is read as. Values, objects and templates are accessed in place through the
 * address that FieldInfo gives, while behaviour references go through its get_ref and set_ref.
 * Incoming plain values are checked and converted before the field is touched, so a refused write
 * leaves the old value. A new kind has to be added to each switch or test here that should know
 * it, since unknown kinds fall through to a refusal, an empty result or no action.
 */
#include "platform/engine/FieldAccess.h"

#include <cmath>
#include <limits>
#include <vector>

#include "platform/base/Check.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Template.h"

namespace bombard::platform {

namespace {

// The cast from the untyped address is unchecked: `T` must be exactly the type stored for
// `f.kind`, so call this only after testing the kind. The same holds for List and Entry.
template <class T>
T& Plain(const FieldInfo& f, Behaviour& b) {
  return *static_cast<T*>(f.addr(b));
}

template <class T>
std::vector<T>& List(const FieldInfo& f, Behaviour& b) {
  return *static_cast<std::vector<T>*>(f.addr(b));
}

// Entry `i` of a list field; `i` past the end is the caller's mistake.
template <class T>
T& Entry(const FieldInfo& f, Behaviour& b, size_t i) {
  std::vector<T>& list = List<T>(f, b);
  BOMBARD_CHECK(i < list.size(), "ask for entries below FieldLength(b, f); ResizeField makes room for more");
  return list[i];
}

// Takes whole numbers as well as doubles, so both 3 and 3.0 can fill a number field; a flag or a
// text is no number.
bool AsNumber(const PlainValue& v, double* out) {
  if (const auto* i = std::get_if<int64_t>(&v)) *out = double(*i);
  else if (const auto* d = std::get_if<double>(&v)) *out = *d;
  else return false;
  // Callers narrow the result to float, so anything beyond the float range, such as 1e39, is
  // refused here along with NaN and infinity. `*out` is already set by then and means nothing when
  // this returns false.
  return std::isfinite(*out) && std::fabs(*out) <= double(std::numeric_limits<float>::max());
}

bool AsInt32(const PlainValue& v, int32_t* out) {
  double d = 0;
  if (const auto* i = std::get_if<int64_t>(&v)) {
    if (*i < std::numeric_limits<int32_t>::min() || *i > std::numeric_limits<int32_t>::max()) return false;
    *out = int32_t(*i);
    return true;
  }
  // A double counts as whole when it has no fraction: 3.0 gives 3, while 3.5 is refused.
  if (!AsNumber(v, &d) || std::floor(d) != d) return false;
  // Tested before the cast, because converting an out-of-range double to int32_t is undefined;
  // 2147483648.0 is one too many.
  if (d < std::numeric_limits<int32_t>::min() || d > std::numeric_limits<int32_t>::max()) return false;
  *out = int32_t(d);
  return true;
}

}  // namespace

// A list kind is named after one entry, since WritePlain takes one entry at a time. The results
// are string literals and need no freeing.
const char* KindName(FieldKind kind) {
  switch (kind) {
    case FieldKind::Float:
    case FieldKind::FloatList:
      return "a number";
    case FieldKind::Int:
    case FieldKind::IntList:
      return "a whole number";
    case FieldKind::Rotation:
      return "a number of degrees";
    case FieldKind::Bool:
      return "true or false";
    case FieldKind::String:
    case FieldKind::StringList:
      return "a text";
    case FieldKind::Template:
    case FieldKind::TemplateList:
      return "a template";
    case FieldKind::Behaviour:
    case FieldKind::BehaviourList:
      return "a behaviour";
    default:
      return "an object";
  }
}

bool IsReferenceKind(FieldKind kind) {
  return kind == FieldKind::Object || kind == FieldKind::ObjectList || kind == FieldKind::Behaviour ||
         kind == FieldKind::BehaviourList;
}

// Template kinds are not plain: ReadPlain gives their name, but WritePlain refuses them and
// WriteTemplateRef sets them.
bool IsPlainKind(FieldKind kind) {
  switch (kind) {
    case FieldKind::Float:
    case FieldKind::Int:
    case FieldKind::Bool:
    case FieldKind::String:
    case FieldKind::Rotation:
    case FieldKind::FloatList:
    case FieldKind::IntList:
    case FieldKind::StringList:
      return true;
    default:
      return false;
  }
}

size_t FieldLength(Behaviour& b, const FieldInfo& f) { return IsListKind(f.kind) ? f.size(b) : 1; }

void ResizeField(Behaviour& b, const FieldInfo& f, size_t n) {
  if (IsListKind(f.kind)) f.resize(b, n);
}

// Numbers are widened to the types PlainValue has. A float keeps its own rounding, so a field set
// to 0.1 reads back as about 0.1000000015 and should not be compared with the double 0.1 for
// equality.
PlainValue ReadPlain(Behaviour& b, const FieldInfo& f, size_t i) {
  switch (f.kind) {
    case FieldKind::Float:
      return double(Plain<float>(f, b));
    case FieldKind::Int:
      return int64_t(Plain<int32_t>(f, b));
    case FieldKind::Bool:
      return Plain<bool>(f, b);
    case FieldKind::String:
      return Plain<std::string>(f, b);
    case FieldKind::Rotation:
      return double(Plain<Quat>(f, b).DegreesZ());
    case FieldKind::FloatList:
      return double(Entry<float>(f, b, i));
    case FieldKind::IntList:
      return int64_t(Entry<int32_t>(f, b, i));
    case FieldKind::StringList:
      return Entry<std::string>(f, b, i);
    case FieldKind::Template:
    case FieldKind::TemplateList:
      // An unset template gives none, the same result as a kind that cannot be read here.
      if (const Template* t = ReadTemplateRef(b, f, i)) return t->name();
      return {};
    default:
      return {};
  }
}

// Each case converts first and assigns only on success, so an entry's index is checked only once
// the value has been accepted. `want` may be null and is left alone on success.
bool WritePlain(Behaviour& b, const FieldInfo& f, size_t i, const PlainValue& v, std::string* want) {
  double num = 0;
  int32_t whole = 0;
  bool ok = true;
  switch (f.kind) {
    case FieldKind::Float:
      if ((ok = AsNumber(v, &num))) Plain<float>(f, b) = float(num);
      break;
    case FieldKind::FloatList:
      if ((ok = AsNumber(v, &num))) Entry<float>(f, b, i) = float(num);
      break;
    case FieldKind::Rotation:
      if ((ok = AsNumber(v, &num))) Plain<Quat>(f, b) = Quat::AboutZ(float(num));
      break;
    case FieldKind::Int:
      if ((ok = AsInt32(v, &whole))) Plain<int32_t>(f, b) = whole;
      break;
    case FieldKind::IntList:
      if ((ok = AsInt32(v, &whole))) Entry<int32_t>(f, b, i) = whole;
      break;
    case FieldKind::Bool:
      // Flags and texts are not converted from other types: the number 1 does not pass for true.
      if ((ok = std::holds_alternative<bool>(v))) Plain<bool>(f, b) = std::get<bool>(v);
      break;
    case FieldKind::String:
      if ((ok = std::holds_alternative<std::string>(v))) Plain<std::string>(f, b) = std::get<std::string>(v);
      break;
    case FieldKind::StringList:
      if ((ok = std::holds_alternative<std::string>(v))) Entry<std::string>(f, b, i) = std::get<std::string>(v);
      break;
    default:
      ok = false;
      break;
  }
  if (!ok && want) *want = KindName(f.kind);
  return ok;
}

GameObject* ReadObjectRef(Behaviour& b, const FieldInfo& f, size_t i) {
  if (f.kind == FieldKind::Object) return Plain<GameObject*>(f, b);
  if (f.kind == FieldKind::ObjectList) return Entry<GameObject*>(f, b, i);
  return nullptr;
}

// Uses get_ref, so this code never has to name the pointer type the field really stores.
Behaviour* ReadBehaviourRef(Behaviour& b, const FieldInfo& f, size_t i) {
  if (f.kind == FieldKind::Behaviour || f.kind == FieldKind::BehaviourList) return f.get_ref(b, i);
  return nullptr;
}

Template* ReadTemplateRef(Behaviour& b, const FieldInfo& f, size_t i) {
  if (f.kind == FieldKind::Template) return Plain<Template*>(f, b);
  if (f.kind == FieldKind::TemplateList) return Entry<Template*>(f, b, i);
  return nullptr;
}

bool WriteObjectRef(Behaviour& b, const FieldInfo& f, size_t i, GameObject* o) {
  if (f.kind == FieldKind::Object) Plain<GameObject*>(f, b) = o;
  else if (f.kind == FieldKind::ObjectList) Entry<GameObject*>(f, b, i) = o;
  else return false;
  return true;
}

bool WriteBehaviourRef(Behaviour& b, const FieldInfo& f, size_t i, Behaviour* r) {
  if (f.kind != FieldKind::Behaviour && f.kind != FieldKind::BehaviourList) return false;
  // The kind fits here, but set_ref can still refuse `r`, so callers need to look at the result.
  return f.set_ref(b, i, r);
}

bool WriteTemplateRef(Behaviour& b, const FieldInfo& f, size_t i, Template* t) {
  if (f.kind == FieldKind::Template) Plain<Template*>(f, b) = t;
  else if (f.kind == FieldKind::TemplateList) Entry<Template*>(f, b, i) = t;
  else return false;
  return true;
}

// Only fields listed in the behaviour's type are visited, and template references stay as they
// are. Null references are passed to `object` too, so it must accept them.
void RemapReferences(Behaviour& b, const std::function<GameObject*(GameObject*)>& object,
                     const std::function<Behaviour*(Behaviour*)>& behaviour) {
  for (const FieldInfo& f : b.Type().fields) {
    switch (f.kind) {
      case FieldKind::Object: {
        // A reference to the stored pointer, so that the assignment changes the field and not a
        // local copy.
        GameObject*& p = Plain<GameObject*>(f, b);
        p = object(p);
        break;
      }
      case FieldKind::ObjectList:
        for (GameObject*& p : List<GameObject*>(f, b)) p = object(p);
        break;
      case FieldKind::Behaviour:
      case FieldKind::BehaviourList:
        // The length is read once, so `behaviour` must not resize the list it is being called for.
        for (size_t i = 0, n = FieldLength(b, f); i < n; ++i) {
          Behaviour* r = f.get_ref(b, i);
          if (Behaviour* to = behaviour(r); to != r) f.set_ref(b, i, to);
        }
        break;
      default:
        break;
    }
  }
}

}  // namespace bombard::platform
