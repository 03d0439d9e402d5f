#pragma once
// Builds a scene from its content file (docs/content-format.md): templates, then objects in file
// order, then the behaviours' fields and the controls' bindings once everything they may name
// exists. The pieces: ContentFiles (files, includes, tables), Expression ({EXPR}), Repeat,
// NodeParts (one reader per part), References (paths, templates, behaviours, bindings).
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/ContentCheck.h"
#include "content/ContentFiles.h"
#include "content/Expression.h"
#include "content/NodeParts.h"
#include "platform/engine/Scene.h"

namespace bombard::content {

class References;

class SceneLoader {
 public:
  // `asset_dir` holds scenes/ and tables/; `cache` (may be null) keeps files read by an earlier build.
  explicit SceneLoader(std::string asset_dir, ContentCache* cache = nullptr);

  // Reads scenes/`file` and builds everything into `scene` (no step runs). False with `error`
  // naming the file, the entry and what is wrong.
  bool Build(platform::Scene& scene, const std::string& file, std::string* error);

 private:
  // A behaviour made while building, its fields set once every object and template exists.
  struct PendingBehaviour {
    platform::Behaviour* behaviour;
    platform::GameObject* object;
    platform::Template* tmpl;  // null for scene objects
    nlohmann::json fields;
    Vars vars;          // the repeat variables its node was made with
    long long copies;   // copies of its node made by the enclosing repeats
    Where where;
  };
  struct PendingBinding {
    BindingText slot;
    platform::GameObject* object;
    platform::Template* tmpl;
    Where where;
  };
  // Where new copies go: under `parent` in template `tmpl` (both may be null), or, with
  // `new_template`, each copy a template of its own.
  struct Place {
    platform::GameObject* parent = nullptr;
    platform::Template* tmpl = nullptr;
    bool new_template = false;
  };

  bool BuildList(const nlohmann::json& raw, const std::string& file, const Place& place, const Vars& vars,
                 const std::string& entry, long long copies, int depth);
  bool BuildCopies(const nlohmann::json& node, const std::string& file, const Place& place, const Vars& vars,
                   const std::string& entry, long long copies, int depth);
  bool ReadBehaviours(const nlohmann::json& node, platform::GameObject* o, platform::Template* tmpl,
                      const Vars& vars, long long copies, const Where& where);
  bool Counted(platform::GameObject* o, bool live, const Where& where);
  bool ResolveFields(PendingBehaviour& p);
  bool SetField(PendingBehaviour& p, const platform::FieldInfo& f, const nlohmann::json& value);
  bool ListOf(PendingBehaviour& p, const platform::FieldInfo& f, const nlohmann::json& value,
              nlohmann::json* list);
  bool CheckRequired(PendingBehaviour& p);
  bool CheckLengths(PendingBehaviour& p);
  bool Fail(const Where& where, const std::string& what);

  ContentFiles files_;
  CellReader cells_;
  platform::Scene* scene_ = nullptr;
  References* refs_ = nullptr;
  std::vector<PendingBehaviour> behaviours_;
  std::vector<PendingBinding> bindings_;
  size_t objects_ = 0;
  size_t bodies_ = 0;
  std::string error_;
};

}  // namespace bombard::content
