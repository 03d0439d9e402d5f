#pragma once
// The files of the content: reading one as JSON (within the stated limits), expanding includes,
// and the tables, each read and checked once.
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace bombard::content {

// Files read as JSON, kept by whoever loads many scenes from the same folder. A file is still read
// every time; when its bytes are the ones first read from it, the JSON read then is taken as it
// stands. Only the first reading of each file is kept: a file that changes is read as JSON every
// time, and the cache does not grow with it.
class ContentCache {
 public:
  // The JSON kept for `path` when `text` is what it was read from, otherwise null.
  std::shared_ptr<const nlohmann::json> Find(const std::string& path, const std::string& text) const;
  // Keeps `value`, read from `text`, unless a reading of `path` is kept already.
  void Keep(const std::string& path, std::string text, std::shared_ptr<const nlohmann::json> value);

 private:
  struct Entry {
    std::string text;
    std::shared_ptr<const nlohmann::json> value;
  };
  std::map<std::string, Entry, std::less<>> files_;
};

class ContentFiles {
 public:
  // `asset_dir` holds scenes/ and tables/. With a `cache`, files already read through it with the
  // same bytes are not read as JSON again.
  explicit ContentFiles(std::string asset_dir, ContentCache* cache = nullptr);
  const std::string& asset_dir() const { return asset_dir_; }

  // Reads `file` (relative to the asset folder) as JSON with comments. False with `error` naming
  // the file: missing or unreadable, a folder, too large, nested too deep, or not valid JSON.
  bool Load(const std::string& file, std::shared_ptr<const nlohmann::json>* out, std::string* error);

  // A node with the file it was read from. `node` points into the node given to ExpandIncludes or
  // into an included file kept here, so it stays valid as long as both do.
  struct Node {
    const nlohmann::json* node;
    std::string file;
  };
  // Replaces `node` (read from `file`) by what its "include" names, recursively, and appends the
  // resulting nodes to `out`; a node without "include" is appended as it is. Each included file
  // is read once and kept: a file included again takes what was read the first time.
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
  ContentCache* cache_;
  std::map<std::string, std::shared_ptr<const nlohmann::json>, std::less<>> tables_;  // checked
  std::map<std::string, std::shared_ptr<const nlohmann::json>, std::less<>> included_;  // by path
  std::deque<nlohmann::json> merged_;  // included nodes with the including node's other keys set
};

// Whether `name` is a plain name (letters, digits, _), as tables and columns are named.
bool IsPlainName(const std::string& name);

}  // namespace bombard::content
