/*
 * Turns reference texts into pointers and control bindings by looking them up in the scene, its
 * templates and the behaviour registry. Binding cuts its text into path, class, operation and
 * argument, checks the argument against the kind the operation declares, then lets BehaviourAt
 * find the target. BehaviourAt chooses its lookup by the first character and treats a text without
 * a "#" or "@" prefix as an object path. No state is kept besides the scene reference, so a text
 * resolves against what has been built before the call.
 */
#include "content/References.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Template.h"

namespace bombard::content {

using platform::Behaviour;
using platform::BehaviourRegistry;
using platform::BehaviourType;
using platform::GameObject;
using platform::Template;

namespace {

// The number must use up the whole text: `*end` is non-zero for "12x", and for "3.5" read as an
// Int. errno is cleared first because the parsers set it on overflow but do not reset it on
// success.
bool ParseArg(const std::string& arg, platform::ArgKind kind, platform::Arg* out) {
  if (arg.empty()) return false;
  char* end = nullptr;
  errno = 0;
  switch (kind) {
    case platform::ArgKind::Int: {
      // Parsed wide, then range-checked: 3000000000 fits a long long but not an int32_t, and is
      // refused instead of wrapping.
      const long long v = std::strtoll(arg.c_str(), &end, 10);
      if (errno || *end || v < INT32_MIN || v > INT32_MAX) return false;
      *out = int32_t(v);
      return true;
    }
    case platform::ArgKind::Float: {
      const float v = std::strtof(arg.c_str(), &end);
      // strtof accepts "inf" and "nan" without an error, hence the isfinite test.
      if (errno || *end || !std::isfinite(v)) return false;
      *out = v;
      return true;
    }
    case platform::ArgKind::String:
      // The size test stops a lone quote from serving as both the opening and the closing one; two
      // quotes give an empty text.
      if (arg.size() < 2 || arg.front() != '"' || arg.back() != '"') return false;
      *out = arg.substr(1, arg.size() - 2);
      return true;
    default:
      return false;
  }
}

}  // namespace

Template* References::TemplateNamed(const std::string& text) const {
  if (text.size() < 2 || text[0] != '@') return nullptr;
  return scene_.FindTemplate(text.substr(1));
}

Behaviour* References::BehaviourAt(const std::string& text, const BehaviourType& type, GameObject* from,
                                   Template* tmpl) const {
  if (text.empty()) return nullptr;
  if (text[0] == '#') {
    const BehaviourType* named = BehaviourRegistry::Get().Find(text.substr(1));
    if (!named) return nullptr;
    // The first object holding the named class settles the search: if that behaviour is not also a
    // `type`, the answer is null and the scene is not tried.
    if (tmpl)
      for (GameObject* o : tmpl->Objects())
        if (Behaviour* b = o->GetByType(*named)) return type.is(*b) ? b : nullptr;
    Behaviour* b = scene_.Find(*named);
    return b && type.is(*b) ? b : nullptr;
  }
  if (text[0] == '@') {
    const size_t slash = text.find('/');
    // For "@Bomb/Hit" the slash is at 5, so the template name is the 4 characters from 1 and "Hit"
    // is looked up from its root.
    Template* t = scene_.FindTemplate(text.substr(1, slash == std::string::npos ? std::string::npos : slash - 1));
    if (!t) return nullptr;
    GameObject* o = slash == std::string::npos ? t->root() : Object(text.substr(slash + 1), t->root());
    return o ? o->GetByType(type) : nullptr;
  }
  GameObject* o = Object(text, from);
  return o ? o->GetByType(type) : nullptr;
}

bool References::Binding(const std::string& whole, GameObject* from, Template* tmpl, platform::ControlBinding* out,
                         std::string* error) const {
  auto fail = [&](const std::string& what) {
    *error = "binding \"" + whole + "\"" + what;
    return false;
  };
  std::string text = whole;
  std::string path;
  // A colon inside the argument is not a path separator, as in Class.Op("a:b"). Without a "(" find
  // gives npos, which is above any colon position.
  if (const size_t colon = text.find(':'); colon != std::string::npos && text.find('(') > colon) {
    path = text.substr(0, colon);
    text = text.substr(colon + 1);
  }
  std::string arg;
  bool has_arg = false;
  if (const size_t open = text.find('('); open != std::string::npos) {
    if (text.back() != ')') return fail(" lacks its closing )");
    // In "A.Go(12)" the size is 8 and `open` is 4, so 2 characters are taken from 5: "12".
    arg = text.substr(open + 1, text.size() - open - 2);
    text = text.substr(0, open);
    has_arg = true;
  }
  const size_t dot = text.find('.');
  if (dot == std::string::npos) return fail(" must be Class.Op");
  const std::string cls = text.substr(0, dot);
  const std::string op = text.substr(dot + 1);
  const BehaviourType* type = BehaviourRegistry::Get().Find(cls);
  if (!type) return fail(": unknown class " + cls);
  const platform::OpInfo* info = type->Op(op);
  if (!info) return fail(": " + cls + " has no operation " + op);
  platform::Arg value;
  if (has_arg) {
    if (info->arg == platform::ArgKind::None) return fail(": " + op + " takes no argument");
    if (!ParseArg(arg, info->arg, &value)) return fail(": bad argument " + arg);
  } else if (info->arg != platform::ArgKind::None) {
    return fail(": " + op + " needs an argument");
  }
  Behaviour* target = BehaviourAt(path.empty() ? "#" + cls : path, *type, from, tmpl);
  if (!target) return fail(path.empty() ? ": no " + cls + " in the scene" : ": no " + cls + " at \"" + path + "\"");
  *out = {target, info, value};
  return true;
}

}  // namespace bombard::content
