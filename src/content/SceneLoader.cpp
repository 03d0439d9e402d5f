#include "content/SceneLoader.h"

#include <cctype>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/Behaviour.h"
#include "platform/Binding.h"
#include "platform/GameObject.h"
#include "platform/Template.h"

namespace bombard::content {

using nlohmann::json;
using platform::Behaviour;
using platform::BehaviourRegistry;
using platform::FieldInfo;
using platform::FieldKind;
using platform::GameObject;
using platform::Template;

namespace {

constexpr int kMaxIncludeDepth = 16;
constexpr long long kMaxRepeat = 10000;

std::string Describe(const json& v) {
  std::string s = v.dump();
  if (s.size() > 60) s = s.substr(0, 57) + "...";
  return s;
}

bool ReadNumber(const json& v, float* out) {
  if (!v.is_number()) return false;
  *out = v.get<float>();
  return true;
}

bool ReadVec(const json& v, platform::Vec3* out, bool uniform_ok) {
  if (uniform_ok && v.is_number()) {
    const float s = v.get<float>();
    *out = {s, s, s};
    return true;
  }
  if (!v.is_array() || v.size() < 2 || v.size() > 3) return false;
  for (auto& e : v)
    if (!e.is_number()) return false;
  out->x = v[0].get<float>();
  out->y = v[1].get<float>();
  out->z = v.size() == 3 ? v[2].get<float>() : (uniform_ok ? 1.0f : 0.0f);
  return true;
}

}  // namespace

SceneLoader::SceneLoader(std::string asset_dir) : asset_dir_(std::move(asset_dir)) {}

bool SceneLoader::Fail(const Where& where, const std::string& what) {
  error_ = where.file + ": " + (where.entry.empty() ? "" : where.entry + ": ") + what;
  return false;
}

bool SceneLoader::LoadJson(const std::string& file, json* out) {
  const std::string path = asset_dir_ + "/" + file;
  std::ifstream in(path);
  if (!in) return Fail({path, ""}, "cannot be read");
  std::stringstream ss;
  ss << in.rdbuf();
  *out = json::parse(ss.str(), nullptr, false, /*ignore_comments=*/true);
  if (out->is_discarded()) {
    // Parse again with exceptions off but a callback-free error: nlohmann reports the byte offset only
    // through its exception, so catch it here to give the player something to go on.
    try {
      json again = json::parse(ss.str(), nullptr, true, true);
      (void)again;
    } catch (const json::parse_error& e) {
      return Fail({path, ""}, std::string("is not valid JSON: ") + e.what());
    }
    return Fail({path, ""}, "is not valid JSON");
  }
  return true;
}

bool SceneLoader::Column(const std::string& table, const std::string& column, json* out, std::string* error) {
  auto it = tables_.find(table);
  if (it == tables_.end()) {
    json t;
    if (!LoadJson("tables/" + table + ".json", &t)) {
      if (error) *error = error_;
      return false;
    }
    if (!t.is_object()) {
      if (error) *error = asset_dir_ + "/tables/" + table + ".json: must be an object of columns";
      return false;
    }
    it = tables_.emplace(table, std::move(t)).first;
  }
  auto c = it->second.find(column);
  if (c == it->second.end() || !c->is_array()) {
    if (error) *error = "table " + table + " has no column " + column;
    return false;
  }
  *out = *c;
  return true;
}

// --- Expressions in texts: {i}, {i+1}, {page*10+i}, {stages.KillGold[i]} ---

namespace {

struct ExprParser {
  const std::string& s;
  const std::map<std::string, long long>& vars;
  size_t pos = 0;
  std::string error;

  void Skip() {
    while (pos < s.size() && std::isspace(static_cast<unsigned char>(s[pos]))) ++pos;
  }
  bool Primary(long long* v) {
    Skip();
    if (pos < s.size() && s[pos] == '(') {
      ++pos;
      if (!Sum(v)) return false;
      Skip();
      if (pos >= s.size() || s[pos] != ')') return (error = "missing )"), false;
      ++pos;
      return true;
    }
    if (pos < s.size() && s[pos] == '-') {
      ++pos;
      if (!Primary(v)) return false;
      *v = -*v;
      return true;
    }
    if (pos < s.size() && std::isdigit(static_cast<unsigned char>(s[pos]))) {
      long long n = 0;
      while (pos < s.size() && std::isdigit(static_cast<unsigned char>(s[pos]))) {
        n = n * 10 + (s[pos++] - '0');
        if (n > 1000000000) return (error = "number too large"), false;
      }
      *v = n;
      return true;
    }
    size_t start = pos;
    while (pos < s.size() && (std::isalnum(static_cast<unsigned char>(s[pos])) || s[pos] == '_')) ++pos;
    if (start == pos) return (error = "expected a number or a name"), false;
    const std::string name = s.substr(start, pos - start);
    auto it = vars.find(name);
    if (it == vars.end()) return (error = "unknown variable " + name), false;
    *v = it->second;
    return true;
  }
  bool Product(long long* v) {
    if (!Primary(v)) return false;
    for (;;) {
      Skip();
      if (pos >= s.size() || (s[pos] != '*' && s[pos] != '/' && s[pos] != '%')) return true;
      const char op = s[pos++];
      long long r;
      if (!Primary(&r)) return false;
      if (op != '*' && r == 0) return (error = "division by zero"), false;
      *v = op == '*' ? *v * r : op == '/' ? *v / r : *v % r;
    }
  }
  bool Sum(long long* v) {
    if (!Product(v)) return false;
    for (;;) {
      Skip();
      if (pos >= s.size() || (s[pos] != '+' && s[pos] != '-')) return true;
      const char op = s[pos++];
      long long r;
      if (!Product(&r)) return false;
      *v = op == '+' ? *v + r : *v - r;
    }
  }
};

}  // namespace

bool SceneLoader::Evaluate(const std::string& expr, const Vars& vars, const Where& where, json* out) {
  // A table cell: TABLE.COLUMN[EXPR]
  const size_t dot = expr.find('.');
  const size_t br = expr.find('[');
  if (dot != std::string::npos && br != std::string::npos && dot < br && expr.back() == ']') {
    const std::string table = expr.substr(0, dot);
    const std::string column = expr.substr(dot + 1, br - dot - 1);
    json col;
    std::string why;
    if (!Column(table, column, &col, &why)) return Fail(where, why);
    json index;
    if (!Evaluate(expr.substr(br + 1, expr.size() - br - 2), vars, where, &index)) return false;
    const long long i = index.get<long long>();
    if (i < 0 || size_t(i) >= col.size())
      return Fail(where, "row " + std::to_string(i) + " is outside table " + table + "." + column);
    *out = col[size_t(i)];
    return true;
  }
  ExprParser p{expr, vars, 0, {}};
  long long v = 0;
  if (!p.Sum(&v)) return Fail(where, "in {" + expr + "}: " + p.error);
  p.Skip();
  if (p.pos != expr.size()) return Fail(where, "in {" + expr + "}: unexpected text");
  *out = v;
  return true;
}

bool SceneLoader::SubstituteText(const std::string& in, const Vars& vars, const Where& where, json* out) {
  if (in.find('{') == std::string::npos) {
    *out = in;
    return true;
  }
  // A text that is exactly one {EXPR} takes the value's own type (a number stays a number).
  if (in.front() == '{' && in.back() == '}' && in.find('{', 1) == std::string::npos)
    return Evaluate(in.substr(1, in.size() - 2), vars, where, out);
  std::string result;
  size_t i = 0;
  while (i < in.size()) {
    if (in[i] != '{') {
      result += in[i++];
      continue;
    }
    const size_t end = in.find('}', i);
    if (end == std::string::npos) return Fail(where, "unclosed { in \"" + in + "\"");
    json v;
    if (!Evaluate(in.substr(i + 1, end - i - 1), vars, where, &v)) return false;
    if (v.is_string()) result += v.get<std::string>();
    else if (v.is_number_integer()) result += std::to_string(v.get<long long>());
    else result += v.dump();
    i = end + 1;
  }
  *out = result;
  return true;
}

bool SceneLoader::Substitute(json& value, const Vars& vars, const Where& where) {
  if (value.is_string()) {
    json out;
    if (!SubstituteText(value.get<std::string>(), vars, where, &out)) return false;
    value = std::move(out);
    return true;
  }
  if (value.is_array()) {
    for (auto& e : value)
      if (!Substitute(e, vars, where)) return false;
    return true;
  }
  if (value.is_object()) {
    for (auto it = value.begin(); it != value.end(); ++it) {
      // A nested repeat keeps its own texts for its own expansion.
      if (it.key() == "children" || it.key() == "repeat") continue;
      if (!Substitute(it.value(), vars, where)) return false;
    }
  }
  return true;
}

// --- Includes ---

bool SceneLoader::ExpandIncludes(json& node, const std::string& file, int depth, std::vector<json>* out,
                                 std::vector<std::string>* files) {
  if (!node.is_object()) return Fail({file, ""}, "a node must be an object, got " + Describe(node));
  auto inc = node.find("include");
  if (inc == node.end()) {
    out->push_back(node);
    files->push_back(file);
    return true;
  }
  if (depth > kMaxIncludeDepth) return Fail({file, ""}, "includes nest too deep");
  if (!inc->is_string()) return Fail({file, ""}, "include must name a file");
  const std::string sub = "scenes/" + inc->get<std::string>();
  if (sub.find("..") != std::string::npos) return Fail({file, ""}, "include may not leave the scenes folder");
  json loaded;
  if (!LoadJson(sub, &loaded)) {
    error_ = file + ": include \"" + inc->get<std::string>() + "\": " + error_;
    return false;
  }
  json overrides = node;
  overrides.erase("include");
  if (loaded.is_array()) {
    if (!overrides.empty()) return Fail({file, ""}, "an included list of nodes takes no overrides");
    for (auto& n : loaded)
      if (!ExpandIncludes(n, sub, depth + 1, out, files)) return false;
    return true;
  }
  for (auto it = overrides.begin(); it != overrides.end(); ++it) loaded[it.key()] = it.value();
  return ExpandIncludes(loaded, sub, depth + 1, out, files);
}

// --- Nodes ---

bool SceneLoader::BuildNodes(const json& raw, GameObject* parent, Template* tmpl, const Vars& vars,
                             const std::string& file, const std::string& entry) {
  std::vector<json> nodes;
  std::vector<std::string> files;
  json copy = raw;
  if (!ExpandIncludes(copy, file, 0, &nodes, &files)) return false;
  for (size_t n = 0; n < nodes.size(); ++n) {
    json& node = nodes[n];
    const std::string& nfile = files[n];
    long long count = 1;
    std::string var = "i";
    platform::Vec3 step;
    if (auto r = node.find("repeat"); r != node.end()) {
      if (r->is_number_integer()) {
        count = r->get<long long>();
      } else if (r->is_object()) {
        count = r->value("count", 1LL);
        var = r->value("var", std::string("i"));
        if (r->contains("step") && !ReadVec((*r)["step"], &step, false))
          return Fail({nfile, entry}, "repeat.step must be [dx, dy]");
      } else {
        return Fail({nfile, entry}, "repeat must be a count or {\"count\", \"var\", \"step\"}");
      }
      if (count < 0 || count > kMaxRepeat) return Fail({nfile, entry}, "repeat count out of range");
    }
    for (long long k = 0; k < count; ++k) {
      Vars v = vars;
      json inst = node;
      inst.erase("repeat");
      if (node.contains("repeat")) v[var] = k;
      // Every text of a copy takes the repeat variables of this node and the enclosing ones.
      if (!v.empty() && !Substitute(inst, v, {nfile, entry})) return false;
      const std::string name = inst.value("name", std::string());
      const std::string here = entry.empty() ? name : entry + "/" + name;
      if (name.empty()) return Fail({nfile, here}, "every node needs a name");
      GameObject* o = tmpl ? tmpl->NewObject(name, parent) : scene_->NewObject(name, parent);
      if (!ApplyNode(inst, o, tmpl, {nfile, here})) return false;
      o->local_position = o->local_position + step * float(k);
      if (auto c = inst.find("children"); c != inst.end()) {
        if (!c->is_array()) return Fail({nfile, here}, "children must be a list");
        for (auto& child : *c)
          if (!BuildNodes(child, o, tmpl, v, nfile, here)) return false;
      }
    }
  }
  return true;
}

bool SceneLoader::ApplyNode(const json& node, GameObject* o, Template* tmpl, const Where& where) {
  static const char* kKeys[] = {"name", "tag", "active", "pos", "rot", "scale", "size", "image", "label",
                                "slider", "button", "input", "dropdown", "body", "behaviours", "children"};
  for (auto it = node.begin(); it != node.end(); ++it) {
    bool known = false;
    for (const char* k : kKeys) known = known || it.key() == k;
    if (!known) return Fail(where, "unknown key \"" + it.key() + "\"");
  }
  const json& n = node;
  if (n.contains("tag")) {
    if (!n["tag"].is_string()) return Fail(where, "tag must be a text");
    o->tag = n["tag"];
  }
  if (n.contains("active")) {
    if (!n["active"].is_boolean()) return Fail(where, "active must be true or false");
    o->SetActive(n["active"].get<bool>());
  }
  if (n.contains("pos") && !ReadVec(n["pos"], &o->local_position, false)) return Fail(where, "pos must be [x, y] or [x, y, z]");
  if (n.contains("rot")) {
    float deg;
    if (!ReadNumber(n["rot"], &deg)) return Fail(where, "rot must be degrees");
    o->local_rotation = platform::Quat::AboutZ(deg);
  }
  if (n.contains("scale") && !ReadVec(n["scale"], &o->local_scale, true)) return Fail(where, "scale must be a number or [sx, sy]");
  if (n.contains("size")) {
    platform::Vec3 s;
    if (!ReadVec(n["size"], &s, false)) return Fail(where, "size must be [w, h]");
    o->width = s.x;
    o->height = s.y;
  }
  auto color = [&](const json& part, platform::Color* c) {
    if (!part.contains("color")) return true;
    return part["color"].is_string() && platform::Color::Parse(part["color"].get<std::string>(), c);
  };
  try {
    if (n.contains("image")) {
      const json& p = n["image"];
      if (!p.is_object()) return Fail(where, "image must be an object");
      platform::Image img;
      img.picture = p.value("picture", std::string());
      img.SetFill(p.value("fill", 1.0f));
      img.enabled = p.value("enabled", true);
      img.fill_horizontal = p.value("horizontal", true);
      if (!color(p, &img.color)) return Fail(where, "image.color must be \"#rrggbb\"");
      o->image = img;
    }
    if (n.contains("label")) {
      const json& p = n["label"];
      if (!p.is_object()) return Fail(where, "label must be an object");
      platform::Label l;
      l.text = p.value("text", std::string());
      l.font_size = p.value("size", 32.0f);
      const std::string align = p.value("align", std::string("center"));
      l.align = align == "left" ? -1 : align == "right" ? 1 : 0;
      if (!color(p, &l.color)) return Fail(where, "label.color must be \"#rrggbb\"");
      o->label = l;
    }
    if (n.contains("slider")) {
      const json& p = n["slider"];
      platform::Slider s;
      s.min = p.value("min", 0.0f);
      s.max = p.value("max", 1.0f);
      s.value = s.max;
      s.SetValue(p.value("value", s.max));
      o->slider = s;
    }
    if (n.contains("button")) {
      const json& p = n["button"];
      if (!p.is_object()) return Fail(where, "button must be an object");
      o->button = platform::Button{};
      o->button->enabled = p.value("enabled", true);
      for (const char* kind : {"tap", "press", "release"}) {
        if (!p.contains(kind)) continue;
        const json& list = p[kind];
        std::vector<std::string> texts;
        if (list.is_string()) texts.push_back(list);
        else if (list.is_array()) {
          for (auto& t : list) {
            if (!t.is_string()) return Fail(where, std::string("button.") + kind + " entries must be texts");
            texts.push_back(t);
          }
        } else {
          return Fail(where, std::string("button.") + kind + " must be a text or a list of texts");
        }
        auto& target = std::string(kind) == "tap" ? o->button->on_tap
                       : std::string(kind) == "press" ? o->button->on_press
                                                      : o->button->on_release;
        target.resize(texts.size());
        for (size_t i = 0; i < texts.size(); ++i)
          bindings_.push_back({nullptr, nullptr, o, tmpl, texts[i], where});
        // Pointers into the vector are taken after all pushes, when nothing resizes it any more.
        for (size_t i = 0; i < texts.size(); ++i) bindings_[bindings_.size() - texts.size() + i].single = &target[i];
      }
    }
    if (n.contains("input")) {
      const json& p = n["input"];
      platform::InputField f;
      f.text = p.value("text", std::string());
      f.placeholder = p.value("placeholder", std::string());
      o->input = f;
    }
    if (n.contains("dropdown")) {
      const json& p = n["dropdown"];
      platform::Dropdown d;
      if (p.contains("options")) d.options = p["options"].get<std::vector<std::string>>();
      d.value = p.value("value", 0);
      o->dropdown = d;
    }
    if (n.contains("body")) {
      const json& p = n["body"];
      platform::BodyDef b;
      const std::string kind = p.value("kind", std::string("dynamic"));
      if (kind == "static") b.kind = platform::BodyKind::Static;
      else if (kind == "kinematic") b.kind = platform::BodyKind::Kinematic;
      else if (kind == "dynamic") b.kind = platform::BodyKind::Dynamic;
      else return Fail(where, "body.kind must be static, kinematic or dynamic");
      const std::string shape = p.value("shape", std::string("box"));
      if (shape == "circle") b.shape = platform::ShapeKind::Circle;
      else if (shape == "box") b.shape = platform::ShapeKind::Box;
      else return Fail(where, "body.shape must be box or circle");
      if (p.contains("half")) {
        platform::Vec3 h;
        if (!ReadVec(p["half"], &h, false)) return Fail(where, "body.half must be [hw, hh]");
        b.half_w = h.x;
        b.half_h = h.y;
      } else if (o->width > 0 && o->height > 0) {
        b.half_w = o->width / 2;
        b.half_h = o->height / 2;
      }
      b.radius = p.value("radius", b.half_w);
      b.trigger = p.value("trigger", true);
      b.gravity_scale = p.value("gravity", 1.0f);
      b.group = p.value("group", int16_t(0));
      o->body_def = b;
    }
  } catch (const json::exception& e) {
    return Fail(where, std::string("wrong type of value: ") + e.what());
  }
  if (n.contains("behaviours")) {
    const json& list = n["behaviours"];
    if (!list.is_array()) return Fail(where, "behaviours must be a list");
    for (auto& b : list) {
      if (!b.is_object() || !b.contains("class") || !b["class"].is_string())
        return Fail(where, "a behaviour needs a \"class\"");
      const std::string cls = b["class"];
      const platform::BehaviourType* type = BehaviourRegistry::Get().Find(cls);
      if (!type) return Fail(where, "unknown behaviour class " + cls);
      for (auto it = b.begin(); it != b.end(); ++it)
        if (it.key() != "class" && it.key() != "fields")
          return Fail(where, cls + ": unknown key \"" + it.key() + "\"");
      Behaviour* made = o->AddBehaviour(type->make());
      behaviours_.push_back({made, o, tmpl, b.value("fields", json::object()), {where.file, where.entry + " (" + cls + ")"}});
    }
  }
  return true;
}

// --- References ---

GameObject* SceneLoader::ResolveObject(const std::string& path, GameObject* from, Template* tmpl) {
  if (path.empty()) return nullptr;
  if (path[0] == '/') return scene_->FindPath(path.substr(1));
  GameObject* cur = from;
  size_t start = 0;
  while (cur && start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(start, end - start);
    if (part == "..") cur = cur->parent();
    else if (part != "." && !part.empty()) cur = cur->Child(part);
    start = end + 1;
  }
  (void)tmpl;
  return cur;
}

Behaviour* SceneLoader::ResolveBehaviourRef(const std::string& text, const std::string& cls, GameObject* from,
                                            Template* tmpl) {
  const platform::BehaviourType* type = BehaviourRegistry::Get().Find(cls);
  if (!type) return nullptr;
  if (!text.empty() && text[0] == '#') {
    const platform::BehaviourType* named = BehaviourRegistry::Get().Find(text.substr(1));
    if (!named) return nullptr;
    if (tmpl)
      for (GameObject* o : tmpl->Objects())
        if (Behaviour* b = o->GetByType(*named)) return type->is(*b) ? b : nullptr;
    Behaviour* b = scene_->Find(*named);
    return b && type->is(*b) ? b : nullptr;
  }
  if (!text.empty() && text[0] == '@') {
    // A behaviour on a template: "@popup" (its root) or "@popup/Text" (a part of it).
    const size_t slash = text.find('/');
    Template* t = scene_->FindTemplate(text.substr(1, slash == std::string::npos ? std::string::npos : slash - 1));
    if (!t) return nullptr;
    GameObject* o = slash == std::string::npos ? t->root() : ResolveObject(text.substr(slash + 1), t->root(), t);
    return o ? o->GetByType(*type) : nullptr;
  }
  GameObject* o = ResolveObject(text, from, tmpl);
  return o ? o->GetByType(*type) : nullptr;
}

bool SceneLoader::SetField(PendingBehaviour& p, const FieldInfo& f, const json& value) {
  Behaviour& b = *p.behaviour;
  const std::string what = "field " + f.name;
  auto object_ref = [&](const json& v, GameObject** out) {
    if (v.is_null()) {
      *out = nullptr;
      return true;
    }
    if (!v.is_string()) return Fail(p.where, what + " must be an object path");
    *out = ResolveObject(v, p.object, p.tmpl);
    if (!*out) return Fail(p.where, what + ": no object at \"" + v.get<std::string>() + "\"");
    return true;
  };
  auto template_ref = [&](const json& v, Template** out) {
    if (v.is_null()) {
      *out = nullptr;
      return true;
    }
    if (!v.is_string() || v.get<std::string>().empty() || v.get<std::string>()[0] != '@')
      return Fail(p.where, what + " must be a template \"@name\"");
    *out = scene_->FindTemplate(v.get<std::string>().substr(1));
    if (!*out) return Fail(p.where, what + ": no template " + v.get<std::string>());
    return true;
  };
  // Lists may be written as {"repeat": N, "value": "..{i}.."} or {"table": "T.c"}.
  json list = value;
  if (IsListKind(f.kind) && value.is_object()) {
    if (value.contains("table")) {
      const std::string t = value["table"].is_string() ? value["table"].get<std::string>() : "";
      const size_t dot = t.find('.');
      std::string why;
      if (dot == std::string::npos || !Column(t.substr(0, dot), t.substr(dot + 1), &list, &why))
        return Fail(p.where, what + ": " + (why.empty() ? "table must be \"TABLE.COLUMN\"" : why));
    } else if (value.contains("repeat") && value.contains("value")) {
      if (!value["repeat"].is_number_integer()) return Fail(p.where, what + ": repeat must be a count");
      const long long count = value["repeat"];
      if (count < 0 || count > kMaxRepeat) return Fail(p.where, what + ": repeat count out of range");
      list = json::array();
      for (long long k = 0; k < count; ++k) {
        json e = value["value"];
        if (!Substitute(e, {{value.value("var", std::string("i")), k}}, p.where)) return false;
        list.push_back(e);
      }
    } else {
      return Fail(p.where, what + " must be a list");
    }
  }
  void* addr = f.addr(b);
  switch (f.kind) {
    case FieldKind::Float:
      if (!value.is_number()) return Fail(p.where, what + " must be a number, got " + Describe(value));
      *static_cast<float*>(addr) = value.get<float>();
      return true;
    case FieldKind::Int:
      if (!value.is_number_integer()) return Fail(p.where, what + " must be a whole number, got " + Describe(value));
      *static_cast<int32_t*>(addr) = value.get<int32_t>();
      return true;
    case FieldKind::Bool:
      if (!value.is_boolean()) return Fail(p.where, what + " must be true or false");
      *static_cast<bool*>(addr) = value.get<bool>();
      return true;
    case FieldKind::String:
      if (!value.is_string()) return Fail(p.where, what + " must be a text");
      *static_cast<std::string*>(addr) = value.get<std::string>();
      return true;
    case FieldKind::Rotation:
      if (!value.is_number()) return Fail(p.where, what + " must be degrees");
      *static_cast<platform::Quat*>(addr) = platform::Quat::AboutZ(value.get<float>());
      return true;
    case FieldKind::Object:
      return object_ref(value, static_cast<GameObject**>(addr));
    case FieldKind::Template:
      return template_ref(value, static_cast<Template**>(addr));
    case FieldKind::Behaviour: {
      if (value.is_null()) return f.set_ref(b, 0, nullptr);
      if (!value.is_string()) return Fail(p.where, what + " must name a " + f.ref_class);
      Behaviour* r = ResolveBehaviourRef(value, f.ref_class, p.object, p.tmpl);
      if (!r) return Fail(p.where, what + ": no " + f.ref_class + " at \"" + value.get<std::string>() + "\"");
      return f.set_ref(b, 0, r) || Fail(p.where, what + ": wrong class");
    }
    default:
      break;
  }
  if (!list.is_array()) return Fail(p.where, what + " must be a list");
  switch (f.kind) {
    case FieldKind::FloatList: {
      auto& v = *static_cast<std::vector<float>*>(addr);
      v.clear();
      for (auto& e : list) {
        if (!e.is_number()) return Fail(p.where, what + " must hold numbers, got " + Describe(e));
        v.push_back(e.get<float>());
      }
      return true;
    }
    case FieldKind::StringList: {
      auto& v = *static_cast<std::vector<std::string>*>(addr);
      v.clear();
      for (auto& e : list) {
        if (!e.is_string()) return Fail(p.where, what + " must hold texts, got " + Describe(e));
        v.push_back(e.get<std::string>());
      }
      return true;
    }
    case FieldKind::ObjectList: {
      auto& v = *static_cast<std::vector<GameObject*>*>(addr);
      v.assign(list.size(), nullptr);
      for (size_t i = 0; i < list.size(); ++i)
        if (!object_ref(list[i], &v[i])) return false;
      return true;
    }
    case FieldKind::TemplateList: {
      auto& v = *static_cast<std::vector<Template*>*>(addr);
      v.assign(list.size(), nullptr);
      for (size_t i = 0; i < list.size(); ++i)
        if (!template_ref(list[i], &v[i])) return false;
      return true;
    }
    case FieldKind::BehaviourList: {
      f.resize(b, list.size());
      for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].is_null()) continue;
        if (!list[i].is_string()) return Fail(p.where, what + " must hold paths");
        Behaviour* r = ResolveBehaviourRef(list[i], f.ref_class, p.object, p.tmpl);
        if (!r || !f.set_ref(b, i, r)) return Fail(p.where, what + "[" + std::to_string(i) + "]: no " + f.ref_class);
      }
      return true;
    }
    default:
      return Fail(p.where, what + ": unsupported kind");
  }
}

bool SceneLoader::ResolveBehaviour(PendingBehaviour& p) {
  if (!p.fields.is_object()) return Fail(p.where, "fields must be an object");
  const platform::BehaviourType& type = p.behaviour->Type();
  for (auto it = p.fields.begin(); it != p.fields.end(); ++it) {
    const FieldInfo* f = type.Field(it.key());
    if (!f) return Fail(p.where, type.name + " has no field " + it.key());
    if (!SetField(p, *f, it.value())) return false;
  }
  return true;
}

bool SceneLoader::ResolveBinding(PendingBinding& p) {
  // [PATH:]Class.Op[(ARG)]
  std::string text = p.text;
  std::string path;
  if (const size_t colon = text.find(':'); colon != std::string::npos && text.find('(') > colon) {
    path = text.substr(0, colon);
    text = text.substr(colon + 1);
  }
  std::string arg;
  bool has_arg = false;
  if (const size_t open = text.find('('); open != std::string::npos) {
    if (text.back() != ')') return Fail(p.where, "binding \"" + p.text + "\" lacks its closing )");
    arg = text.substr(open + 1, text.size() - open - 2);
    text = text.substr(0, open);
    has_arg = true;
  }
  const size_t dot = text.find('.');
  if (dot == std::string::npos) return Fail(p.where, "binding \"" + p.text + "\" must be Class.Op");
  const std::string cls = text.substr(0, dot);
  const std::string op = text.substr(dot + 1);
  const platform::BehaviourType* type = BehaviourRegistry::Get().Find(cls);
  if (!type) return Fail(p.where, "binding \"" + p.text + "\": unknown class " + cls);
  const platform::OpInfo* info = type->Op(op);
  if (!info) return Fail(p.where, "binding \"" + p.text + "\": " + cls + " has no operation " + op);
  Behaviour* target = ResolveBehaviourRef(path.empty() ? "#" + cls : path, cls, p.object, p.tmpl);
  if (!target) return Fail(p.where, "binding \"" + p.text + "\": no " + cls + " in the scene");
  platform::Arg value;
  if (has_arg) {
    try {
      switch (info->arg) {
        case platform::ArgKind::Int: {
          size_t used = 0;
          const long long v = std::stoll(arg, &used);
          if (used != arg.size() || v < INT32_MIN || v > INT32_MAX) throw std::invalid_argument(arg);
          value = int32_t(v);
          break;
        }
        case platform::ArgKind::Float: {
          size_t used = 0;
          value = std::stof(arg, &used);
          if (used != arg.size()) throw std::invalid_argument(arg);
          break;
        }
        case platform::ArgKind::String:
          if (arg.size() < 2 || arg.front() != '"' || arg.back() != '"') throw std::invalid_argument(arg);
          value = arg.substr(1, arg.size() - 2);
          break;
        case platform::ArgKind::None:
          return Fail(p.where, "binding \"" + p.text + "\": " + op + " takes no argument");
      }
    } catch (const std::exception&) {
      return Fail(p.where, "binding \"" + p.text + "\": bad argument " + arg);
    }
  } else if (info->arg != platform::ArgKind::None) {
    return Fail(p.where, "binding \"" + p.text + "\": " + op + " needs an argument");
  }
  *p.single = {target, info, value};
  return true;
}

// --- The whole scene ---

bool SceneLoader::Build(platform::Scene& scene, const std::string& file, std::string* error) {
  scene_ = &scene;
  behaviours_.clear();
  bindings_.clear();
  error_.clear();
  const std::string path = "scenes/" + file;
  auto done = [&](bool ok) {
    if (!ok && error) *error = error_;
    return ok;
  };
  json root;
  if (!LoadJson(path, &root)) return done(false);
  const std::string full = asset_dir_ + "/" + path;
  if (!root.is_object()) return done(Fail({full, ""}, "must be an object"));
  for (auto it = root.begin(); it != root.end(); ++it) {
    static const char* kTop[] = {"scene", "touch", "tables", "templates", "objects"};
    bool known = false;
    for (const char* k : kTop) known = known || it.key() == k;
    if (!known) return done(Fail({full, ""}, "unknown key \"" + it.key() + "\""));
  }
  // Templates first, so that every reference to one can be resolved; objects in file order.
  std::vector<json> templates;
  std::vector<std::string> tfiles;
  for (auto& t : root.value("templates", json::array()))
    if (!ExpandIncludes(t, path, 0, &templates, &tfiles)) return done(false);
  std::vector<Vars> tvars(templates.size());  // the repeat variables a template was made with
  std::vector<std::pair<Template*, size_t>> made;
  for (size_t i = 0; i < templates.size(); ++i) {
    const json t = templates[i];  // a copy: repeats below append to the list
    const std::string name = t.value("name", std::string());
    if (name.empty()) return done(Fail({tfiles[i], "templates"}, "every template needs a name"));
    if (t.contains("repeat")) {
      const json& r = t["repeat"];
      const long long count = r.is_number_integer() ? r.get<long long>() : r.value("count", 0LL);
      const std::string var = r.is_object() ? r.value("var", std::string("i")) : "i";
      if (count < 0 || count > kMaxRepeat) return done(Fail({tfiles[i], name}, "repeat count out of range"));
      for (long long k = 0; k < count; ++k) {
        json inst = t;
        inst.erase("repeat");
        if (!Substitute(inst, {{var, k}}, {tfiles[i], name})) return done(false);
        templates.push_back(inst);
        tfiles.push_back(tfiles[i]);
        tvars.push_back({{var, k}});
      }
      continue;
    }
    if (scene.FindTemplate(name)) return done(Fail({tfiles[i], name}, "a second template with this name"));
    Template* tmpl = scene.NewTemplate(name);
    if (!ApplyNode(t, tmpl->root(), tmpl, {tfiles[i], name})) return done(false);
    if (auto c = t.find("children"); c != t.end()) {
      if (!c->is_array()) return done(Fail({tfiles[i], name}, "children must be a list"));
      for (auto& child : *c)
        if (!BuildNodes(child, tmpl->root(), tmpl, tvars[i], tfiles[i], name)) return done(false);
    }
    made.push_back({tmpl, i});
  }
  for (auto& o : root.value("objects", json::array()))
    if (!BuildNodes(o, nullptr, nullptr, {}, path, "")) return done(false);
  for (auto& p : behaviours_)
    if (!ResolveBehaviour(p)) return done(false);
  for (auto& b : bindings_)
    if (!ResolveBinding(b)) return done(false);
  if (root.contains("touch")) {
    PendingBinding t{nullptr, &scene.touch_binding, nullptr, nullptr, root["touch"].is_string() ? root["touch"].get<std::string>() : "", {full, "touch"}};
    if (!ResolveBinding(t)) return done(false);
  }
  return done(true);
}

}  // namespace bombard::content
