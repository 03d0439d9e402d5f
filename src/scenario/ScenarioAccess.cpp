/*
 * Turns a parsed address into a target in the live scene, then reads or writes that target as a
 * scenario value. Resolve does the searching and checking; Read and Write rely on its result and
 * follow the target's pointers without testing them again, so they need a target from a successful
 * Resolve in which nothing has been removed since. A target leads either to a property of an
 * object or to a field of a behaviour, and the two go separate ways: properties through ReadProp
 * and WriteProp, plain fields through the binding registry.
 */
#include "scenario/ScenarioAccess.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/engine/FieldAccess.h"
#include "platform/engine/Template.h"

namespace bombard::scenario {

using platform::Behaviour;
using platform::FieldInfo;
using platform::FieldKind;
using platform::GameObject;

namespace {

// Resolve accepts a property name when it is in this table. ReadProp and WriteProp treat whatever
// name their branches do not match as a scale, so a name added here without a branch in both would
// act on scale_z.
constexpr const char* kProps[] = {"text", "visible", "value", "min",     "max",     "fill",   "color",  "enabled",
                                  "available", "sprite", "x",     "y",     "z",       "scale_x", "scale_y", "scale_z"};

bool IsProperty(const std::string& p) {
  for (const char* k : kProps)
    if (p == k) return true;
  return false;
}

// What a field reads as in a scenario, for messages (coarser than the kinds themselves).
const char* ReadsAs(FieldKind k) {
  if (platform::IsReferenceKind(k)) return "an object";
  if (k == FieldKind::Template || k == FieldKind::TemplateList) return "a template";
  if (k == FieldKind::Bool) return "a flag";
  if (k == FieldKind::String || k == FieldKind::StringList) return "a text";
  return "a number";
}

// A stored pointer may outlive its object (a reference to a swept copy): compare, never follow.
bool IsLiveObject(const platform::Scene& scene, const GameObject* o) {
  const auto& all = scene.Objects();
  return std::find(all.begin(), all.end(), o) != all.end();
}

bool AsFloat(const ScenarioValue& v, float* out) {
  if (!v.is_number()) return false;
  *out = v.number();
  return true;
}

// A scenario number is a float and is widened to double here; a value of no listed kind becomes a
// default PlainValue.
platform::PlainValue ToPlain(const ScenarioValue& v) {
  switch (v.kind()) {
    case ScenarioValue::Kind::Bool: return v.flag();
    case ScenarioValue::Kind::Int: return v.integer();
    case ScenarioValue::Kind::Number: return double(v.number());
    case ScenarioValue::Kind::Text: return v.text();
    default: return {};
  }
}

// The way back from ToPlain: a double is narrowed to float, and an alternative not tested here
// reads as none.
ScenarioValue FromPlain(const platform::PlainValue& v) {
  if (const auto* b = std::get_if<bool>(&v)) return ScenarioValue::Bool(*b);
  if (const auto* i = std::get_if<int64_t>(&v)) return ScenarioValue::Int(*i);
  if (const auto* d = std::get_if<double>(&v)) return ScenarioValue::Number(float(*d));
  if (const auto* s = std::get_if<std::string>(&v)) return ScenarioValue::Text(*s);
  return ScenarioValue();
}

// Stands in for the address in a message when its text is empty.
std::string Named(const std::string& what) { return what.empty() ? std::string("the object") : what; }

}  // namespace

const char* ScenarioAccess::PropertyNames() {
  return "text, visible, value, min, max, fill, color, enabled, sprite, x, y, z, scale_x, scale_y, scale_z";
}

// Works through the address from left to right: class, live instance, field, list index, object,
// property. The target is reset first and filled along the way, so after a false return it may be
// partly filled and must not be used.
bool ScenarioAccess::Resolve(const platform::Scene& scene, const ScenarioAddress& a, ScenarioTarget* out,
                             std::string* error) {
  *out = ScenarioTarget{};
  // Asking the registry first separates a misspelt class from a known class that has no live
  // instance at the moment.
  const platform::BehaviourType* type = platform::BehaviourRegistry::Get().Find(a.cls);
  if (!type) {
    *error = "unknown object \"" + a.cls + "\": no behaviour class of that name";
    return false;
  }
  const std::vector<Behaviour*> all = scene.FindAll(*type);
  if (all.empty()) {
    *error = "no live " + a.cls + " in the scene";
    return false;
  }
  // Instances count from 0: with three live, #2 is the last and #3 fails. A negative number would
  // become a huge one in the cast and fail here too.
  if (size_t(a.nth) >= all.size()) {
    *error = a.cls + "#" + std::to_string(a.nth) + ": only " + std::to_string(all.size()) + " live";
    return false;
  }
  Behaviour* b = all[size_t(a.nth)];
  out->behaviour = b;
  // OBJ alone: the field stays null, which Read and Write take as the object itself.
  if (a.field.empty()) {
    out->object = &b->object();
    return true;
  }
  // A field is looked for before a property, so a class with its own field called "text" hides the
  // label text of its object under that name. RunnerProbe has no member "visible", so
  // RunnerProbe.visible falls through to the property of the object carrying it.
  const FieldInfo* f = b->Type().Field(a.field);
  if (!f) {
    // OBJ.PROP: a property of the object carrying the behaviour, when no field has that name.
    if (a.index < 0 && a.prop.empty() && IsProperty(a.field)) {
      out->object = &b->object();
      out->prop = a.field;
      return true;
    }
    *error = a.cls + " has no field \"" + a.field + "\"";
    return false;
  }
  out->field = f;
  const std::string named = a.cls + "." + a.field;
  // A list needs an index and a single field must not have one; -1 is the mark for an index that
  // was not given.
  if (platform::IsListKind(f->kind)) {
    if (a.index < 0) {
      *error = named + " is a list: give an index, " + named + "[i]";
      return false;
    }
    const size_t n = f->size(*b);
    // The index is not negative here, so the cast keeps its value. With the two starting entries
    // of RunnerProbe.values, values[1] resolves and values[2] is past the end.
    if (size_t(a.index) >= n) {
      *error = named + "[" + std::to_string(a.index) + "] is past the end (" + std::to_string(n) + " entries)";
      return false;
    }
    out->index = size_t(a.index);
  } else if (a.index >= 0) {
    *error = named + " is not a list";
    return false;
  }
  // Fields that do not refer to an object end here, with the target's object left null; behaviour,
  // field and index are enough to reach the value.
  if (!platform::IsReferenceKind(f->kind)) {
    if (!a.prop.empty()) {
      *error = named + " is " + ReadsAs(f->kind) + "; it has no property \"" + a.prop + "\"";
      return false;
    }
    return true;
  }
  // Both kinds of reference end up as an object: an object field gives it directly, a behaviour
  // field through the behaviour's owner. An empty reference is no error yet and leaves the object
  // null.
  if (f->kind == FieldKind::Object || f->kind == FieldKind::ObjectList) out->object = platform::ReadObjectRef(*b, *f, out->index);
  else if (Behaviour* r = platform::ReadBehaviourRef(*b, *f, out->index)) {
    // The check must come before r->object(), which would follow a pointer to a behaviour that may
    // be gone.
    if (!scene.IsLive(r)) {
      *error = a.text + " refers to a removed object";
      return false;
    }
    out->object = &r->object();
  }
  // Null is let through, since an empty field can still be read; a pointer that is set must be
  // among the scene's present objects.
  if (out->object && !IsLiveObject(scene, out->object)) {
    *error = a.text + " refers to a removed object";
    return false;
  }
  if (!a.prop.empty()) {
    // The name is checked before the object, so a misspelt property is reported as such even when
    // the field is empty.
    if (!IsProperty(a.prop)) {
      *error = "unknown property \"" + a.prop + "\" (an object has " + PropertyNames() + ")";
      return false;
    }
    // Keeps the rule that a target with a property has an object, which Read and Write dereference
    // without a test.
    if (!out->object) {
      *error = a.text + ": " + named + " is empty (no object)";
      return false;
    }
    out->prop = a.prop;
  }
  return true;
}

// Accepts what Resolve found only if it is an object as a whole: RunnerProbe and
// RunnerProbe.Button pass, RunnerProbe.count and RunnerProbe.Button.text do not. On failure `out`
// is left as it was.
bool ScenarioAccess::ResolveObject(const platform::Scene& scene, const ScenarioAddress& a, GameObject** out,
                                   std::string* error) {
  ScenarioTarget t;
  if (!Resolve(scene, a, &t, error)) return false;
  if (!t.prop.empty() || (t.field && !platform::IsReferenceKind(t.field->kind))) {
    *error = a.text + " is not an object";
    return false;
  }
  if (!t.object) {
    *error = a.text + " is empty (no object)";
    return false;
  }
  *out = t.object;
  return true;
}

namespace {

// Where several parts could answer, the first one tested wins. The test scene's Button has a
// button, a label and an image: its color is the label's and its enabled is the button's. Most
// missing parts are an error, but sprite on an object without an image reads as an empty text.
bool ReadProp(const GameObject& o, const std::string& p, const std::string& what, ScenarioValue* out,
              std::string* error) {
  auto lacks = [&](const char* part) {
    *error = Named(what) + " has no " + part;
    return false;
  };
  if (p == "text") {
    if (o.label) *out = ScenarioValue::Text(o.label->text);
    else if (o.input) *out = ScenarioValue::Text(o.input->text);
    else return lacks("label");
  } else if (p == "visible") {
    // Shown or hidden as the game set it; a control inside a closed screen keeps its own state.
    *out = ScenarioValue::Bool(o.active_self());
  } else if (p == "value" || p == "min" || p == "max") {
    if (!o.slider) return lacks("slider");
    *out = ScenarioValue::Number(p == "value" ? o.slider->value : p == "min" ? o.slider->min : o.slider->max);
  } else if (p == "fill") {
    if (!o.image) return lacks("image");
    *out = ScenarioValue::Number(o.image->fill);
  } else if (p == "color") {
    if (o.label) *out = ScenarioValue::Text(o.label->color.Hex());
    else if (o.image) *out = ScenarioValue::Text(o.image->color.Hex());
    else return lacks("label or image");
  } else if (p == "enabled") {
    if (o.button) *out = ScenarioValue::Bool(o.button->enabled);
    else if (o.image) *out = ScenarioValue::Bool(o.image->enabled);
    else return lacks("button or image");
  } else if (p == "available") {
    // Drawn as a control that can be used now: enabled, and not marked as refusing.
    if (!o.button) return lacks("button");
    *out = ScenarioValue::Bool(o.button->enabled && !o.button->unavailable);
  } else if (p == "sprite") {
    *out = ScenarioValue::Text(o.image ? o.image->picture : std::string());
  } else if (p == "x" || p == "y" || p == "z") {
    const platform::Vec3& v = o.local_position;
    *out = ScenarioValue::Number(p == "x" ? v.x : p == "y" ? v.y : v.z);
  } else {
    // Reached by elimination: the names left over from the branches above are the three scales.
    const platform::Vec3& v = o.local_scale;
    *out = ScenarioValue::Number(p == "scale_x" ? v.x : p == "scale_y" ? v.y : v.z);
  }
  return true;
}

// Each branch checks the value first, then that the object has the part, and changes the object
// last, so a refused write leaves it as it was. Parts are chosen in the same order as in ReadProp,
// so a read after a write looks at the same part.
bool WriteProp(GameObject& o, const std::string& p, const std::string& what, const ScenarioValue& v,
               std::string* error) {
  auto lacks = [&](const char* part) {
    *error = Named(what) + " has no " + part;
    return false;
  };
  auto wrong = [&](const char* want) {
    *error = Named(what) + " takes " + want + ", not " + v.Format();
    return false;
  };
  float f = 0;
  if (p == "text") {
    if (v.kind() != ScenarioValue::Kind::Text) return wrong("a text");
    if (o.label) o.label->text = v.text();
    else if (o.input) o.input->text = v.text();
    else return lacks("label");
  } else if (p == "visible") {
    if (v.kind() != ScenarioValue::Kind::Bool) return wrong("true or false");
    o.SetActive(v.flag());
  } else if (p == "enabled") {
    if (v.kind() != ScenarioValue::Kind::Bool) return wrong("true or false");
    if (o.button) o.button->enabled = v.flag();
    else if (o.image) o.image->enabled = v.flag();
    else return lacks("button or image");
  } else if (p == "available") {
    if (v.kind() != ScenarioValue::Kind::Bool) return wrong("true or false");
    if (!o.button) return lacks("button");
    // The flag is stored inverted. Only the refusing mark changes, not `enabled`, so a disabled
    // button still reads as not available after this is set to true.
    o.button->unavailable = !v.flag();
  } else if (p == "color") {
    platform::Color c;
    if (v.kind() != ScenarioValue::Kind::Text || !platform::Color::Parse(v.text(), &c)) return wrong("a colour \"#rrggbb\"");
    platform::Color* target = o.label ? &o.label->color : o.image ? &o.image->color : nullptr;
    if (!target) return lacks("label or image");
    // Seven characters means # and six digits with no alpha, so the target's present alpha
    // replaces the parsed one before the whole colour is assigned.
    if (v.text().size() == 7) c.a = target->a;  // #rrggbb keeps the transparency
    *target = c;
  } else if (p == "sprite") {
    if (v.kind() != ScenarioValue::Kind::Text) return wrong("a text");
    if (!o.image) return lacks("image");
    o.image->picture = v.text();
  } else {
    // The properties left all take a number, so one conversion here serves every branch below.
    if (!AsFloat(v, &f)) return wrong("a number");
    if (p == "value" || p == "min" || p == "max") {
      if (!o.slider) return lacks("slider");
      // Slider values go through the setters instead of the bare fields, so whatever the slider
      // does on a change still happens.
      if (p == "value") o.slider->SetValue(f);
      else if (p == "min") o.slider->SetMin(f);
      else o.slider->SetMax(f);
    } else if (p == "fill") {
      if (!o.image) return lacks("image");
      o.image->SetFill(f);
    } else if (p == "x" || p == "y" || p == "z") {
      (p == "x" ? o.local_position.x : p == "y" ? o.local_position.y : o.local_position.z) = f;
      // The coordinate was written straight into the vector, which the object cannot notice by
      // itself, so it has to be told.
      o.MarkMoved();
    } else {
      (p == "scale_x" ? o.local_scale.x : p == "scale_y" ? o.local_scale.y : o.local_scale.z) = f;
      o.MarkMoved();
    }
  }
  return true;
}

}  // namespace

// The property is tested first because a target can have both a field and a property, as in
// RunnerProbe.Bar.value, where the field merely leads to the object. With neither, the result is
// the object's name. Reading a property is the one case that can fail.
bool ScenarioAccess::Read(const ScenarioTarget& t, const ScenarioAddress& a, ScenarioValue* out,
                          std::string* error) {
  if (!t.prop.empty()) return ReadProp(*t.object, t.prop, a.text, out, error);
  if (!t.field) {
    *out = ScenarioValue::Text(t.object->name);
    return true;
  }
  const FieldInfo& f = *t.field;
  if (platform::IsReferenceKind(f.kind)) {  // an object or a behaviour reference: its object's name
    *out = t.object ? ScenarioValue::Text(t.object->name) : ScenarioValue();
    return true;
  }
  *out = FromPlain(platform::ReadPlain(*t.behaviour, f, t.index));
  (void)error;
  return true;
}

// Goes through the cases from property to plain field and refuses what cannot be replaced: a whole
// object, a template, a reference. References stay fixed, while the properties of the object they
// lead to can be set.
bool ScenarioAccess::Write(const ScenarioTarget& t, const ScenarioAddress& a, const ScenarioValue& v,
                           std::string* error) {
  if (!t.prop.empty()) return WriteProp(*t.object, t.prop, a.text, v, error);
  if (!t.field) {
    *error = "set needs a field or property: " + a.text + ".FIELD";
    return false;
  }
  const FieldInfo& f = *t.field;
  // Tested before the general refusal below, whose advice to set a property would not fit a
  // template.
  if (f.kind == FieldKind::Template || f.kind == FieldKind::TemplateList) {
    *error = a.text + " is a template; a scenario cannot replace it";
    return false;
  }
  if (!platform::IsPlainKind(f.kind)) {
    *error = a.text + " is an object: set one of its properties, " + a.text + ".PROP";
    return false;
  }
  std::string want;
  // WritePlain decides whether the value suits the field and, if not, says in `want` what it
  // takes, which goes into the message.
  if (!platform::WritePlain(*t.behaviour, f, t.index, ToPlain(v), &want)) {
    *error = a.text + " takes " + want + ", not " + v.Format();
    return false;
  }
  return true;
}

}  // namespace bombard::scenario
