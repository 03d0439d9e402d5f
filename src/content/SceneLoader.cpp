/*
 * Builds a scene from one content file in two passes. The first sends templates and then objects
 * through BuildList, BuildCopies and ReadBehaviours, which create objects and behaviours but
 * merely queue field values and button bindings. The second works through both queues, so a
 * reference may name something that stands later in the file. A failing step leaves its message in
 * error_ and returns false, which ends the build; what was made by then stays in the scene. The
 * scene pointer, queues and counters serve one Build at a time, so calls on the same loader must
 * not overlap.
 */
#include "content/SceneLoader.h"

#include "content/References.h"
#include "content/Repeat.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/FieldAccess.h"
#include "platform/engine/Template.h"

namespace bombard::content {

using nlohmann::json;
using platform::Behaviour;
using platform::BehaviourRegistry;
using platform::FieldInfo;
using platform::FieldKind;
using platform::GameObject;
using platform::Template;

// The reader captures `this`, so the loader has to stay where it was constructed: a copy or a
// moved-to loader would hold a reader that still points at the old one.
SceneLoader::SceneLoader(std::string asset_dir, ContentCache* cache) : files_(std::move(asset_dir), cache) {
  cells_ = [this](const std::string& table, const std::string& column, long long row, json* out, std::string* error) {
    return files_.Cell(table, column, row, out, error);
  };
}

// Returns false so that a caller can record the message and leave in one statement.
bool SceneLoader::Fail(const Where& where, const std::string& what) {
  error_ = where.Say(what);
  return false;
}

// --- Nodes and templates ---

bool SceneLoader::BuildList(const json& raw, const std::string& file, const Place& place, const Vars& vars,
                            const std::string& entry, long long copies, int depth) {
  if (!raw.is_object())
    return Fail({file, entry.empty() ? (place.new_template ? "templates" : "objects") : entry + ": children"},
                "every entry must be a node (an object), got " + Shown(raw));
  // One written entry can expand to several nodes. Each is built with the file it came from, so
  // errors inside an included node name that file.
  std::vector<ContentFiles::Node> nodes;
  if (!files_.ExpandIncludes(raw, file, &nodes, &error_)) return false;
  for (const ContentFiles::Node& n : nodes)
    if (!BuildCopies(*n.node, n.file, place, vars, entry, copies, depth)) return false;
  return true;
}

// Makes the copies of one node and, through BuildList, everything below them. `copies` is the
// product of the enclosing repeats and `depth` the number of levels above, 1 and 0 for a top
// entry. A count of 0 builds nothing, and the children are then not looked at either.
bool SceneLoader::BuildCopies(const json& node, const std::string& file, const Place& place, const Vars& vars,
                              const std::string& entry, long long copies, int depth) {
  // Before its copies are made a node is named as written ("Map{e}"), or by where it stands.
  const auto raw = node.find("name");
  const std::string written = raw != node.end() && raw->is_string() ? raw->get<std::string>() : "";
  const std::string parent_entry = place.new_template ? "" : entry;
  const Where here_node{file, written.empty() ? (place.new_template ? "templates" : entry)
                                              : (parent_entry.empty() ? written : parent_entry + "/" + written)};
  if (depth > kMaxNodeDepth)
    return Fail(here_node, "nodes nest deeper than " + std::to_string(kMaxNodeDepth) + " levels");
  Repeat repeat;
  if (!ReadRepeat(node, here_node, true, &repeat, &error_)) return false;
  // Limits the product, since modest counts multiply when nested: 20 copies inside a node repeated
  // 10 times give 10 * 20 = 200, and that is the number compared.
  if (repeat.given && copies * repeat.count > kMaxRepeatProduct)
    return Fail(here_node, "repeats inside repeats make " + std::to_string(copies * repeat.count) +
                               " copies of this node; at most " + std::to_string(kMaxRepeatProduct));
  // Passed down to behaviours and children, so that their own repeats multiply on top of this one.
  const long long inner = copies * (repeat.given ? repeat.count : 1);
  const auto children = node.find("children");
  Vars with_k;
  for (long long k = 0; k < repeat.count; ++k) {
    if (repeat.given) {
      // Starts again from the enclosing variables for each copy. A repeat that reuses an outer
      // variable's name hides the outer value for this node and its subtree.
      with_k = vars;
      with_k[repeat.var] = k;
    }
    const Vars& v = repeat.given ? with_k : vars;
    // Every text of a copy takes the repeat variables of this node and the enclosing ones. The copy
    // holds the node's own keys only: its children are read as they stand, each taking the
    // variables when it is built in turn.
    json own;
    // Outside any repeat there is nothing to fill in, so the node is read in place without copying
    // its JSON and Substitute is not run.
    if (!v.empty()) {
      own = json::object();
      for (auto it = node.begin(); it != node.end(); ++it)
        if (it.key() != "children" && it.key() != "repeat") own[it.key()] = it.value();
      std::string why;
      if (!Substitute(own, v, cells_, &why)) return Fail(here_node, why);
    }
    const json& inst = v.empty() ? node : own;
    // Checked after substitution, because the final name matters: "Map{e}" with e = 2 becomes
    // "Map2".
    auto name = inst.find("name");
    if (name == inst.end() || !name->is_string() || name->get<std::string>().empty())
      return Fail(here_node, std::string(place.new_template ? "every template" : "every node") +
                                 " needs a name (a text), got " + (name == inst.end() ? "none" : Shown(*name)));
    const std::string& n = name->get_ref<const std::string&>();
    // "/" separates the steps of an object path, so a name containing it could not be reached by
    // one.
    if (n.find('/') != std::string::npos) return Fail(here_node, "a name may not hold \"/\": \"" + n + "\"");
    Template* tmpl = place.tmpl;
    GameObject* o = nullptr;
    Where where{file, place.new_template ? n : (entry.empty() ? n : entry + "/" + n)};
    if (place.new_template) {
      // A repeated template must use its variable in its name; otherwise the copy for k = 1 finds
      // the one made for k = 0 and fails here.
      if (scene_->FindTemplate(n)) return Fail(where, "a second template with this name");
      tmpl = scene_->NewTemplate(n);
      o = tmpl->root();
    } else {
      o = tmpl ? tmpl->NewObject(n, place.parent) : scene_->NewObject(n, place.parent);
    }
    std::vector<BindingText> texts;
    if (!ReadNodeParts(inst, o, where, &texts, &error_)) return false;
    // A binding may name a behaviour that is not built yet, so just its text is queued. The slot
    // holds a pointer to the list it belongs to, which therefore has to stay in place until Build
    // fills the slot.
    for (BindingText& t : texts) bindings_.push_back({std::move(t), o, tmpl, where});
    if (!Counted(o, tmpl == nullptr, where)) return false;
    // Must follow ReadNodeParts, which reads the node's own position; the offset is added to that.
    // With x = 100 and a step of [40, 0] the copies stand at 100, 140, 180. Without a repeat k is
    // 0 and nothing moves.
    o->local_position = o->local_position + repeat.step * float(k);
    if (!ReadBehaviours(inst, o, tmpl, v, inner, where)) return false;
    // Taken from `node`, not `inst`, since the substituted copy leaves the children out. They get
    // new_template = false: below a template's root they become objects of that same template.
    if (children != node.end()) {
      if (!children->is_array()) return Fail(where, "children must be a list");
      const Place below{o, tmpl, false};
      for (const json& child : *children)
        if (!BuildList(child, file, below, v, where.entry, inner, depth + 1)) return false;
    }
  }
  return true;
}

// Call once per object made. Templates count towards the object limit, but a body counts only on a
// live scene object. Both counters rise before the comparison, so exactly the maximum is still
// accepted.
bool SceneLoader::Counted(GameObject* o, bool live, const Where& where) {
  if (++objects_ > kMaxObjects)
    return Fail(where, "the scene and its templates hold more than " + std::to_string(kMaxObjects) + " objects");
  if (live && o->body_def && ++bodies_ > kMaxBodies)
    return Fail(where, "the scene holds more than " + std::to_string(kMaxBodies) + " bodies at start");
  return true;
}

// Creates the behaviours at once, so that later lookups can find them, and queues their fields for
// ResolveFields. A node without the key is fine.
bool SceneLoader::ReadBehaviours(const json& node, GameObject* o, Template* tmpl, const Vars& vars, long long copies,
                                 const Where& where) {
  auto it = node.find("behaviours");
  if (it == node.end()) return true;
  if (!it->is_array()) return Fail(where, "behaviours must be a list");
  for (auto& b : *it) {
    if (!b.is_object() || !b.contains("class") || !b["class"].is_string())
      return Fail(where, "a behaviour needs a \"class\" (a text), got " + Shown(b));
    const std::string cls = b["class"];
    const platform::BehaviourType* type = BehaviourRegistry::Get().Find(cls);
    if (!type) return Fail(where, "unknown behaviour class " + cls);
    for (auto k = b.begin(); k != b.end(); ++k)
      if (k.key() != "class" && k.key() != "fields") return Fail(where, cls + ": unknown key \"" + k.key() + "\"");
    // A behaviour without "fields" is queued with an empty object, so its required fields are
    // still checked.
    json fields = b.value("fields", json::object());
    if (!fields.is_object()) return Fail(where, cls + ": fields must be an object, got " + Shown(fields));
    Behaviour* made = o->AddBehaviour(type->make());
    // The variables are stored by value because the caller's map changes with the next copy.
    behaviours_.push_back({made, o, tmpl, std::move(fields), vars, copies, {where.file, where.entry + " (" + cls + ")"}});
  }
  return true;
}

// --- Fields ---

bool SceneLoader::ResolveFields(PendingBehaviour& p) {
  // Sets the fields that were written, then checks the behaviour as a whole. The checks come last
  // because a missing required field has no key to visit, and a length can be compared only when
  // both lists are set.
  const platform::BehaviourType& type = p.behaviour->Type();
  for (auto it = p.fields.begin(); it != p.fields.end(); ++it) {
    const FieldInfo* f = type.Field(it.key());
    if (!f) return Fail(p.where, type.name + " has no field " + it.key());
    if (!SetField(p, *f, it.value())) return false;
  }
  return CheckRequired(p) && CheckLengths(p);
}

// Compares the lengths the behaviour ends up with, so a list left out of the content is compared
// too. If one list has 3 entries and its partner 2, the build fails.
bool SceneLoader::CheckLengths(PendingBehaviour& p) {
  Behaviour& b = *p.behaviour;
  for (const FieldInfo& f : b.Type().fields) {
    if (f.same_length_as.empty()) continue;
    const FieldInfo* other = b.Type().Field(f.same_length_as);
    // The rule applies between two lists; a declaration that names no known field, or one that is
    // not a list, is passed over.
    if (!other || !platform::IsListKind(f.kind) || !platform::IsListKind(other->kind)) continue;
    const size_t n = platform::FieldLength(b, f), m = platform::FieldLength(b, *other);
    if (n != m)
      return Fail(p.where, "field " + f.name + " has " + std::to_string(n) + " entries and field " + other->name +
                               " has " + std::to_string(m) + ": " + b.Type().name + " reads one " + f.name +
                               " per entry of " + other->name);
  }
  return true;
}

// Looks at the finished behaviour, not at the JSON, so a field left out, an empty list and a null
// reference all end in the same kind of error.
bool SceneLoader::CheckRequired(PendingBehaviour& p) {
  Behaviour& b = *p.behaviour;
  for (const FieldInfo& f : b.Type().fields) {
    if (!f.required) continue;
    const size_t n = platform::FieldLength(b, f);
    const char* what = f.kind == FieldKind::Template || f.kind == FieldKind::TemplateList ? "a template \"@name\""
                       : platform::IsListKind(f.kind)                                      ? "a list of paths"
                                                                                            : "a path";
    if (n == 0)
      return Fail(p.where, "field " + f.name + " is required: " + b.Type().name + " cannot work without it (give " +
                               what + " in its \"fields\")");
    for (size_t i = 0; i < n; ++i) {
      // An entry counts as set when one of the three readers returns something. In a list, one
      // unset entry is enough to fail, and the message gives its index.
      const bool set = platform::ReadObjectRef(b, f, i) || platform::ReadBehaviourRef(b, f, i) ||
                       platform::ReadTemplateRef(b, f, i);
      if (set) continue;
      const std::string at = platform::IsListKind(f.kind) ? f.name + "[" + std::to_string(i) + "]" : f.name;
      return Fail(p.where, "field " + at + " is required: " + b.Type().name + " cannot work without it (give " +
                               what + " in its \"fields\")");
    }
  }
  return true;
}

// Brings the three ways to write a list (plain, table column, repeated value) to one JSON array,
// so that SetField need not know which was used.
bool SceneLoader::ListOf(PendingBehaviour& p, const FieldInfo& f, const json& value, json* list) {
  const std::string what = "field " + f.name;
  if (value.is_array()) {
    *list = value;
    return true;
  }
  if (!value.is_object()) return Fail(p.where, what + " must be a list, got " + Shown(value));
  if (value.contains("table")) {
    const json& t = value["table"];
    // A "table" that is not a text becomes "", which has no dot and so gets the same message as a
    // malformed name.
    const std::string text = t.is_string() ? t.get<std::string>() : "";
    // Splits at the last dot: "a.b.c" is column "c" of table "a.b".
    const size_t dot = text.rfind('.');
    if (value.size() != 1 || dot == std::string::npos)
      return Fail(p.where, what + ": a table column is {\"table\": \"TABLE.COLUMN\"}, got " + Shown(value));
    const json* col = nullptr;
    std::string why;
    if (!files_.Column(text.substr(0, dot), text.substr(dot + 1), &col, &why)) return Fail(p.where, what + ": " + why);
    *list = *col;
    return true;
  }
  for (auto it = value.begin(); it != value.end(); ++it)
    if (it.key() != "repeat" && it.key() != "value" && it.key() != "var")
      return Fail(p.where, what + ": unknown key \"" + it.key() + "\" (a list is [..], {\"repeat\": N, \"value\": ..} "
                                  "or {\"table\": \"TABLE.COLUMN\"})");
  if (!value.contains("repeat") || !value.contains("value"))
    return Fail(p.where, what + ": a repeated list needs \"repeat\" and \"value\"");
  Repeat repeat;
  const Where at{p.where.file, p.where.entry + ": " + what};
  if (!ReadRepeat(value, at, false, &repeat, &error_)) return false;
  // A "var" beside "repeat" wins over the one ReadRepeat has stored. It is read here because
  // ReadRepeat reports on the "repeat" part, so the name check has to be repeated.
  if (auto v = value.find("var"); v != value.end()) {
    if (!v->is_string() || !IsPlainName(v->get<std::string>()))
      return Fail(at, "var must be a name of letters, digits and _, got " + Shown(*v));
    repeat.var = v->get<std::string>();
  }
  // Each copy of the node gets its own list, so the limit covers them together: 10 copies with 20
  // entries each count as 200.
  if (p.copies * repeat.count > kMaxRepeatProduct)
    return Fail(at, "repeats inside repeats make " + std::to_string(p.copies * repeat.count) + " entries; at most " +
                        std::to_string(kMaxRepeatProduct));
  *list = json::array();
  // The list's variable joins those the node was built with. A repeat of 3 evaluates "value" for
  // 0, 1 and 2; a repeat of 0 leaves an empty list.
  Vars vars = p.vars;
  for (long long k = 0; k < repeat.count; ++k) {
    vars[repeat.var] = k;
    json e = value["value"];
    std::string why;
    if (!Substitute(e, vars, cells_, &why)) return Fail(at, why);
    list->push_back(std::move(e));
  }
  return true;
}

// Writes one field, treating a single value as a list of one so that both share the loop. Plain
// values go through WritePlain; the other kinds are texts resolved against the finished scene.
bool SceneLoader::SetField(PendingBehaviour& p, const FieldInfo& f, const json& value) {
  Behaviour& b = *p.behaviour;
  const bool is_list = platform::IsListKind(f.kind);
  json list;
  if (is_list) {
    if (!ListOf(p, f, value, &list)) return false;
    // Sized before the loop, because the writes address entries by index.
    platform::ResizeField(b, f, list.size());
  }
  const size_t n = is_list ? list.size() : 1;
  for (size_t i = 0; i < n; ++i) {
    const json& v = is_list ? list[i] : value;
    const std::string what = "field " + f.name + (is_list ? "[" + std::to_string(i) + "]" : "");
    if (platform::IsPlainKind(f.kind)) {
      platform::PlainValue plain;
      // An unsigned number above INT64_MAX, such as 9223372036854775808, skips the integer case
      // and is passed as a double, since the cast would not keep its value. For null, a list or an
      // object `plain` stays as constructed, and WritePlain judges it.
      if (v.is_boolean()) plain = v.get<bool>();
      else if (v.is_string()) plain = v.get<std::string>();
      else if (v.is_number_integer() && (!v.is_number_unsigned() || v.get<unsigned long long>() <= INT64_MAX))
        plain = int64_t(v.get<long long>());
      else if (v.is_number()) plain = v.get<double>();
      std::string want;
      if (!platform::WritePlain(b, f, i, plain, &want))
        return Fail(p.where, what + " must be " + want + ", got " + Shown(v));
      continue;
    }
    // Nothing is written for null; CheckRequired later decides whether the field may stay unset.
    if (v.is_null()) continue;  // an empty reference
    if (!v.is_string()) return Fail(p.where, what + " must be " + platform::KindName(f.kind) + ", got " + Shown(v));
    const std::string& text = v.get_ref<const std::string&>();
    switch (f.kind) {
      // Relative paths start at the object that carries the behaviour.
      case FieldKind::Object:
      case FieldKind::ObjectList:
        if (GameObject* o = refs_->Object(text, p.object)) platform::WriteObjectRef(b, f, i, o);
        else return Fail(p.where, what + ": no object at \"" + text + "\"");
        break;
      case FieldKind::Template:
      case FieldKind::TemplateList:
        // Tested apart from the lookup, so that a missing "@" and an unknown template give
        // different messages.
        if (text.empty() || text[0] != '@') return Fail(p.where, what + " must be a template \"@name\"");
        if (Template* t = refs_->TemplateNamed(text)) platform::WriteTemplateRef(b, f, i, t);
        else return Fail(p.where, what + ": no template " + text);
        break;
      // The remaining kinds refer to a behaviour of class `ref_class`. Passing the template lets
      // "#Class" find a part of the same template before one in the scene. An unregistered class
      // yields null and the same message as a failed lookup.
      default: {
        const platform::BehaviourType* type = BehaviourRegistry::Get().Find(f.ref_class);
        Behaviour* r = type ? refs_->BehaviourAt(text, *type, p.object, p.tmpl) : nullptr;
        if (!r) return Fail(p.where, what + ": no " + f.ref_class + " at \"" + text + "\"");
        if (!platform::WriteBehaviourRef(b, f, i, r)) return Fail(p.where, what + ": wrong class");
        break;
      }
    }
  }
  return true;
}

// --- The whole scene ---

bool SceneLoader::Build(platform::Scene& scene, const std::string& file, std::string* error) {
  // Lives on the stack for this call; refs_ lends it to SetField, and `done` clears that pointer
  // on the way out. Every return below therefore goes through `done`, which also hands the message
  // to the caller.
  References refs(scene);
  scene_ = &scene;
  refs_ = &refs;
  // Reset so that a loader can build again: leftover entries would point at objects of the
  // previous scene.
  behaviours_.clear();
  bindings_.clear();
  objects_ = bodies_ = 0;
  error_.clear();
  auto done = [&](bool ok) {
    if (!ok && error) *error = error_;
    refs_ = nullptr;
    return ok;
  };
  const std::string path = "scenes/" + file;
  const Where top{files_.asset_dir() + "/" + path, ""};
  // Keeps the parsed file alive while `root`, the reader and the node walk refer into it.
  std::shared_ptr<const json> loaded;
  if (!files_.Load(path, &loaded, &error_)) return done(false);
  const json& root = *loaded;
  PartReader r(root, "", top, &error_);
  if (!r.Keys({"scene", "touch", "tables", "templates", "objects"})) return done(false);
  std::string scene_name, touch;
  std::vector<std::string> tables;
  if (!r.Text("scene", &scene_name) || !r.Text("touch", &touch) || !r.Texts("tables", &tables, false))
    return done(false);
  // Loads the listed tables before any object is made, so a bad table stops the build early.
  for (const std::string& t : tables) {
    std::string why;
    if (!files_.Table(t, &why)) return done(Fail(top, "tables: " + why));
  }
  for (const char* list : {"templates", "objects"})
    if (root.contains(list) && !root[list].is_array())
      return done(Fail(top, std::string(list) + " must be a list, got " + Shown(root[list])));
  // Templates first, so that every reference to one can be resolved; objects in file order.
  if (auto list = root.find("templates"); list != root.end())
    for (const json& t : *list)
      if (!BuildList(t, path, Place{nullptr, nullptr, true}, {}, "", 1, 0)) return done(false);
  if (auto list = root.find("objects"); list != root.end())
    for (const json& o : *list)
      if (!BuildList(o, path, Place{}, {}, "", 1, 0)) return done(false);
  // No objects are added from here on, so the lookups see the complete scene. Fields and bindings
  // both point at behaviours made in the first pass.
  for (auto& p : behaviours_)
    if (!ResolveFields(p)) return done(false);
  for (auto& b : bindings_) {
    std::string why;
    // Writes the result straight into the button's list, at the index noted when the text was
    // read.
    if (!refs.Binding(b.slot.text, b.object, b.tmpl, &(*b.slot.list)[b.slot.index], &why))
      return done(Fail(b.where, why));
  }
  // The touch binding belongs to the scene, so it has no object to start from and no template:
  // without a path its class is looked up in the scene alone. If the key is absent, touch_binding
  // is left untouched.
  if (root.contains("touch")) {
    std::string why;
    if (!refs.Binding(touch, nullptr, nullptr, &scene.touch_binding, &why)) return done(Fail({top.file, "touch"}, why));
  }
  return done(true);
}

}  // namespace bombard::content
