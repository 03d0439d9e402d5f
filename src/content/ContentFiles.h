#pragma once
// The files of the content: reading one as JSON (within the stated limits), expanding includes,
// and the tables, each read and checked once.
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace bombard::content {

class ContentFiles {
 public:
  // `asset_dir` holds scenes/ and tables/.
  explicit ContentFiles(std::string asset_dir);
  const std::string& asset_dir() const { return asset_dir_; }

  // Reads `file` (relative to the asset folder) as JSON with comments. False with `error` naming
  // the file: missing or unreadable, a folder, too large, nested too deep, or not valid JSON.
  bool Load(const std::string& file, nlohmann::json* out, std::string* error);

  // A node with the file it was read from.
  struct Node {
    nlohmann::json node;
    std::string file;
  };
  // Replaces `node` (read from `file`) by what its "include" names, recursively, and appends the
  // resulting nodes to `out`; a node without "include" is appended as it is.
  bool ExpandIncludes(const nlohmann::json& node, const std::string& file, std::vector<Node>* out,
                      std::string* error);

  // A column of tables/TABLE.json. The table is checked when first read: an object of columns,
  // each a list of numbers or texts, all of one length. False with `error` otherwise.
  bool Column(const std::string& table, const std::string& column, const nlohmann::json** out, std::string* error);
  // One cell of a column; false with `error` when the row is outside it.
  bool Cell(const std::string& table, const std::string& column, long long row, nlohmann::json* out,
            std::string* error);
  // A table as a whole, read and checked.
  bool Table(const std::string& table, std::string* error);
  // The file that holds table `table`, for messages about it.
  std::string TablePath(const std::string& table) const;

 private:
  bool Expand(const nlohmann::json& node, const std::string& file, int depth, std::vector<Node>* out,
              std::string* error);

  std::string asset_dir_;
  std::map<std::string, nlohmann::json, std::less<>> tables_;
};

// Whether `name` is a plain name (letters, digits, _), as tables and columns are named.
bool IsPlainName(const std::string& name);

}  // namespace bombard::content
