#pragma once
// Reading and writing one behaviour field by its kind: plain values (numbers, flags, texts) to and
// from a neutral value, references (objects, templates, behaviours) by pointer. The content loader
// fills fields through it, the scenario runner reads and sets them, a template copy remaps its
// references and the session recorder finds what refers to a control.
#include <cstdint>
#include <functional>
#include <string>
#include <variant>

#include "platform/engine/Binding.h"

namespace bombard::platform {

// A plain value: none, a flag, a whole number, a number or a text.
using PlainValue = std::variant<std::monostate, bool, int64_t, double, std::string>;

// What a field of `kind` holds, for messages: "a number", "a whole number", "a text", ...
const char* KindName(FieldKind kind);
// Object and behaviour references (plain or lists): what a field names by path.
bool IsReferenceKind(FieldKind kind);
// Number, whole number, flag, text or rotation, or a list of numbers or texts.
bool IsPlainKind(FieldKind kind);

// The entries a field holds: its list length, 1 for a single value.
size_t FieldLength(Behaviour& b, const FieldInfo& f);
// Makes a list field hold `n` entries (new ones empty); nothing for a single value.
void ResizeField(Behaviour& b, const FieldInfo& f, size_t n);

// Every function here that takes an entry `i` of a list field needs `i` below FieldLength (checked:
// BOMBARD_CHECK); a single value ignores it.
//
// Reads entry `i` of a plain field (0 for a single value); a template reads as its name; a
// reference reads as none.
PlainValue ReadPlain(Behaviour& b, const FieldInfo& f, size_t i);
// Writes entry `i` of a plain field. A whole number must fit 32 bits, a number must be finite and
// fit a float, a rotation is degrees about z. False with `want` (what the field takes) otherwise.
bool WritePlain(Behaviour& b, const FieldInfo& f, size_t i, const PlainValue& v, std::string* want);

// Entry `i` of an object field (null for other kinds).
GameObject* ReadObjectRef(Behaviour& b, const FieldInfo& f, size_t i);
// Entry `i` of a behaviour field (null for other kinds). It may outlive its object: check the
// scene's IsLive before following it.
Behaviour* ReadBehaviourRef(Behaviour& b, const FieldInfo& f, size_t i);
// Entry `i` of a template field (null for other kinds).
Template* ReadTemplateRef(Behaviour& b, const FieldInfo& f, size_t i);
// Writes entry `i` of an object, behaviour or template field; false when the kind or the
// behaviour's class does not fit.
bool WriteObjectRef(Behaviour& b, const FieldInfo& f, size_t i, GameObject* o);
bool WriteBehaviourRef(Behaviour& b, const FieldInfo& f, size_t i, Behaviour* r);
bool WriteTemplateRef(Behaviour& b, const FieldInfo& f, size_t i, Template* t);

// Replaces every object and behaviour reference held by `b` through `object` and `behaviour`,
// which return the new target (or the same one to keep it).
void RemapReferences(Behaviour& b, const std::function<GameObject*(GameObject*)>& object,
                     const std::function<Behaviour*(Behaviour*)>& behaviour);

}  // namespace bombard::platform
