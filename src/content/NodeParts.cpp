/*
 * Fills a game object from the keys of one JSON node. ReadNodeParts sets the plain properties
 * first, then walks a table of part readers, each of which builds its part in a local value and
 * stores it on the object only when the whole part has been read. Control texts are not
 * interpreted here: they are queued in the bindings list with the slot each one belongs to.
 */
#include "content/NodeParts.h"

#include <cstring>

namespace bombard::content {

using nlohmann::json;
using platform::GameObject;

namespace {

struct PartContext {
  GameObject* o;
  const Where& where;
  std::vector<BindingText>* bindings;
  std::string* error;
};

bool ReadImage(PartReader& r, PartContext& c) {
  platform::Image img;
  float fill = 1;
  // The chain stops at the first fault, so the error describes that one and the object keeps the
  // image it had.
  if (!r.Keys({"picture", "color", "fill", "enabled", "horizontal", "badge"}) || !r.Text("picture", &img.picture) ||
      !r.Colour("color", &img.color) || !r.Number("fill", &fill) || !r.Flag("enabled", &img.enabled) ||
      !r.Flag("horizontal", &img.fill_horizontal) || !r.Flag("badge", &img.badge))
    return false;
  img.SetFill(fill);
  c.o->image = img;
  return true;
}

bool ReadLabel(PartReader& r, PartContext& c) {
  platform::Label l;
  int align = 1;
  if (!r.Keys({"text", "color", "size", "align", "outline", "rising"}) || !r.Text("text", &l.text) ||
      !r.Colour("color", &l.color) || !r.Number("size", &l.font_size, 1, 1000) ||
      !r.Choice("align", {"left", "center", "right"}, &align) || !r.Flag("outline", &l.outline) ||
      !r.Flag("rising", &l.rising))
    return false;
  // The choice index 0, 1 or 2 becomes -1, 0 or 1; without the key the index stays 1, which gives
  // 0 for center.
  l.align = align - 1;
  c.o->label = l;
  return true;
}

bool ReadSlider(PartReader& r, PartContext& c) {
  platform::Slider s;
  if (!r.Keys({"min", "max", "value"}) || !r.Number("min", &s.min) || !r.Number("max", &s.max)) return false;
  if (s.max < s.min) return r.Fail("max must not be below min");
  // Has to follow the reading of max, since a missing value means the maximum: with max 50 and no
  // value, the slider is given 50.
  float value = s.max;
  if (!r.Number("value", &value)) return false;
  s.value = s.max;
  s.SetValue(value);
  c.o->slider = s;
  return true;
}

bool ReadButton(PartReader& r, PartContext& c) {
  if (!r.Keys({"enabled", "tap", "press", "release"})) return false;
  platform::Button b;
  if (!r.Flag("enabled", &b.enabled)) return false;
  std::vector<std::string> texts[3];
  const char* kinds[3] = {"tap", "press", "release"};
  for (int k = 0; k < 3; ++k)
    if (!r.Texts(kinds[k], &texts[k], true)) return false;
  // Stored before the list addresses are taken, because the bindings must point into the object's
  // own button and not into the local one. The object and its button therefore have to stay in
  // place until the bindings have been used.
  c.o->button = b;
  std::vector<platform::ControlBinding>* lists[3] = {&c.o->button->on_tap, &c.o->button->on_press,
                                                     &c.o->button->on_release};
  for (int k = 0; k < 3; ++k) {
    // Sized once before queuing; each binding names its slot by list and index. A missing key
    // gives an empty list and queues nothing.
    lists[k]->resize(texts[k].size());
    for (size_t i = 0; i < texts[k].size(); ++i) c.bindings->push_back({lists[k], i, texts[k][i]});
  }
  return true;
}

bool ReadInput(PartReader& r, PartContext& c) {
  platform::InputField f;
  std::vector<std::string> submit;
  if (!r.Keys({"text", "placeholder", "limit", "submit"}) || !r.Text("text", &f.text) ||
      !r.Text("placeholder", &f.placeholder) || !r.Whole("limit", &f.limit, 0, 100000) ||
      !r.Texts("submit", &submit, true))
    return false;
  // As with the button, the field is stored first so that the queued bindings point at the
  // object's own list.
  c.o->input = f;
  c.o->input->on_submit.resize(submit.size());
  for (size_t i = 0; i < submit.size(); ++i) c.bindings->push_back({&c.o->input->on_submit, i, submit[i]});
  return true;
}

bool ReadDropdown(PartReader& r, PartContext& c) {
  platform::Dropdown d;
  if (!r.Keys({"options", "value"}) || !r.Texts("options", &d.options, false)) return false;
  // A given value must be an index into the options: three options allow 0 to 2. With no options
  // only 0 passes, and the test for empty keeps the limit from becoming -1.
  const long long last = d.options.empty() ? 0 : (long long)d.options.size() - 1;
  if (!r.Whole("value", &d.value, 0, last)) return false;
  c.o->dropdown = d;
  return true;
}

bool ReadBody(PartReader& r, PartContext& c) {
  platform::BodyDef b;
  int kind = 2, shape = 0, role = 0;
  if (!r.Keys({"kind", "shape", "half", "radius", "trigger", "gravity", "group", "role"}) ||
      !r.Choice("kind", {"static", "kinematic", "dynamic"}, &kind) || !r.Choice("shape", {"box", "circle"}, &shape) ||
      !r.Choice("role", {"field", "target", "projectile"}, &role))
    return false;
  // The cast depends on BodyRole listing its values in the same order as the choices above.
  b.role = platform::BodyRole(role);
  b.kind = kind == 0 ? platform::BodyKind::Static : kind == 1 ? platform::BodyKind::Kinematic : platform::BodyKind::Dynamic;
  b.shape = shape == 0 ? platform::ShapeKind::Box : platform::ShapeKind::Circle;
  // An explicit half wins over the node's size. Without either, the half extents keep the defaults
  // of BodyDef.
  if (r.Has("half")) {
    platform::Vec3 h;
    if (!r.Vector("half", &h, 0, false, "[hw, hh]")) return false;
    b.half_w = h.x;
    b.half_h = h.y;
  } else if (c.o->width > 0 && c.o->height > 0) {
    b.half_w = c.o->width / 2;
    b.half_h = c.o->height / 2;
  }
  // Set before "radius" is read so that it serves as the default: a 40 by 20 node without "half"
  // gets half extents 20 and 10, and a radius of 20.
  b.radius = b.half_w;
  int32_t group = 0;
  if (!r.Number("radius", &b.radius) || !r.Flag("trigger", &b.trigger) || !r.Number("gravity", &b.gravity_scale) ||
      !r.Whole("group", &group, INT16_MIN, INT16_MAX))
    return false;
  // The narrowing loses nothing, because Whole has already held the number to the int16_t range.
  b.group = int16_t(group);
  if (b.shape == platform::ShapeKind::Box && !(b.half_w > 0 && b.half_h > 0))
    return r.Fail("half must be above zero (a box needs a size)");
  if (b.shape == platform::ShapeKind::Circle && !(b.radius > 0)) return r.Fail("radius must be above zero");
  c.o->body_def = b;
  return true;
}

struct PartKind {
  const char* key;
  bool (*read)(PartReader&, PartContext&);
};
constexpr PartKind kParts[] = {{"image", ReadImage}, {"label", ReadLabel},       {"slider", ReadSlider},
                               {"button", ReadButton}, {"input", ReadInput}, {"dropdown", ReadDropdown},
                               {"body", ReadBody}};

}  // namespace

bool ReadNodeParts(const json& node, GameObject* o, const Where& where, std::vector<BindingText>* bindings,
                   std::string* error) {
  PartReader r(node, "", where, error);
  // A new part needs its key here as well as in kParts, or its nodes are refused. "include" is not
  // accepted, so includes must be expanded beforehand.
  if (!r.Keys({"name", "tag", "active", "layer", "pos", "rot", "scale", "size", "image", "label", "slider", "button", "input",
               "dropdown", "body", "behaviours", "children", "repeat"}))
    return false;
  bool active = true;
  // Layer and size start from the object's present values, so an absent key changes nothing.
  int layer = int(o->layer);
  float rot = 0;
  platform::Vec3 size{o->width, o->height, 0};
  // Tag, position and scale are written straight to the object, so a failure further along can
  // leave it partly set.
  if (!r.Text("tag", &o->tag) || !r.Flag("active", &active) || !r.Choice("layer", {"plain", "field", "modal", "top"}, &layer) ||
      !r.Vector("pos", &o->local_position, 0, false, "[x, y] or [x, y, z]") || !r.Number("rot", &rot) ||
      !r.Vector("scale", &o->local_scale, 1, true, "a number or [sx, sy]") ||
      !r.Vector("size", &size, 0, false, "[w, h]"))
    return false;
  if (size.x < 0 || size.y < 0) return r.Fail("size must not be negative");
  o->layer = GameObject::Layer(layer);
  o->width = size.x;
  o->height = size.y;
  // Applied only when the key is present; otherwise the object keeps the active state it came
  // with.
  if (r.Has("active")) o->SetActive(active);
  if (r.Has("rot")) o->local_rotation = platform::Quat::AboutZ(rot);
  // The body comes last: without its own half extents it takes the node's size.
  PartContext c{o, where, bindings, error};
  for (const PartKind& k : kParts) {
    auto it = node.find(k.key);
    if (it == node.end()) continue;
    PartReader part(*it, std::string(k.key) + ".", where, error);
    if (!k.read(part, c)) return false;
  }
  return true;
}

}  // namespace bombard::content
