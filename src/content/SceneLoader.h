#pragma once
// Builds a scene from its content file (docs/content-format.md): objects, templates, controls and
// their bindings, behaviours and their fields, and the tables they read.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Scene.h"

namespace bombard::content {

class SceneLoader {
 public:
  // `asset_dir` holds scenes/ and tables/.
  explicit SceneLoader(std::string asset_dir);

  // Reads scenes/`file` and builds everything into `scene` (no step runs). False with `error`
  // naming the file, the entry and what is wrong.
  bool Build(platform::Scene& scene, const std::string& file, std::string* error);

  // A table column as numbers or texts (tables/NAME.json); false with `error` when absent.
  bool Column(const std::string& table, const std::string& column, nlohmann::json* out, std::string* error);

 private:
  struct Where {
    std::string file;
    std::string entry;
  };
  struct PendingBehaviour {
    platform::Behaviour* behaviour;
    platform::GameObject* object;
    platform::Template* tmpl;  // null for scene objects
    nlohmann::json fields;
    Where where;
  };
  struct PendingBinding {
    std::vector<platform::ControlBinding>* list;
    platform::ControlBinding* single;
    platform::GameObject* object;
    platform::Template* tmpl;
    std::string text;
    Where where;
  };
  using Vars = std::map<std::string, long long>;

  bool LoadJson(const std::string& file, nlohmann::json* out);
  bool ExpandIncludes(nlohmann::json& node, const std::string& file, int depth, std::vector<nlohmann::json>* out,
                      std::vector<std::string>* files);
  bool Substitute(nlohmann::json& value, const Vars& vars, const Where& where);
  bool SubstituteText(const std::string& in, const Vars& vars, const Where& where, nlohmann::json* out);
  bool Evaluate(const std::string& expr, const Vars& vars, const Where& where, nlohmann::json* out);
  bool BuildNodes(const nlohmann::json& node, platform::GameObject* parent, platform::Template* tmpl,
                  const Vars& vars, const std::string& file, const std::string& entry);
  bool ApplyNode(const nlohmann::json& node, platform::GameObject* o, platform::Template* tmpl, const Where& where);
  bool ResolveBehaviour(PendingBehaviour& p);
  bool ResolveBinding(PendingBinding& p);
  bool SetField(PendingBehaviour& p, const platform::FieldInfo& f, const nlohmann::json& value);
  platform::GameObject* ResolveObject(const std::string& path, platform::GameObject* from, platform::Template* tmpl);
  platform::Behaviour* ResolveBehaviourRef(const std::string& text, const std::string& cls, platform::GameObject* from,
                                           platform::Template* tmpl);
  bool Fail(const Where& where, const std::string& what);

  std::string asset_dir_;
  platform::Scene* scene_ = nullptr;
  std::map<std::string, nlohmann::json> tables_;
  std::vector<PendingBehaviour> behaviours_;
  std::vector<PendingBinding> bindings_;
  std::map<std::string, std::vector<platform::Template*>> unused_;
  std::string error_;
};

}  // namespace bombard::content
