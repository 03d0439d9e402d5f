/*
 * Turns files under the asset folder into checked JSON. Load reads the bytes, asks the optional
 * cache, checks the nesting and only then parses; includes and tables both go through it. Expand
 * follows "include" keys depth first and hands out pointers into JSON that this object keeps or
 * was given. Table admits a table to its map only once its cells and column lengths have passed,
 * so Column and Cell need not check them again. Failures come back as false with a message.
 */
#include "content/ContentFiles.h"

#include <cctype>
#include <filesystem>
#include <fstream>

#include "content/ContentCheck.h"

namespace bombard::content {

using nlohmann::json;

namespace {

// The deepest nesting of arrays and objects in JSON text (strings and comments skipped), found
// without recursion so that the parser and every reader after it stay within the limit. `line` is
// where the limit is first passed.
int NestingDepth(const std::string& s, int limit, int* line) {
  int depth = 0, deepest = 0, at = 1;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '\n') ++at;
    else if (c == '"') {
      // Jumps to the closing quote so that brackets inside a text do not count. A backslash also
      // skips the character after it, so an escaped quote does not end the text.
      for (++i; i < s.size() && s[i] != '"'; ++i)
        if (s[i] == '\\') ++i;
    } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
      while (i < s.size() && s[i] != '\n') ++i;
      // Steps back so that the outer loop lands on the newline and counts it; without this the
      // reported line would fall behind by one for each such comment.
      --i;
    } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
      for (i += 2; i + 1 < s.size() && !(s[i] == '*' && s[i + 1] == '/'); ++i)
        if (s[i] == '\n') ++at;
      ++i;
    } else if (c == '[' || c == '{') {
      if (++depth > deepest) {
        deepest = depth;
        // The deepest level grows by one at a time, so this holds once at most: with a limit of
        // 64, the 65th bracket open at the same time sets the line and deeper ones leave it alone.
        if (deepest == limit + 1) *line = at;
      }
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

}  // namespace

bool IsPlainName(const std::string& name) {
  if (name.empty()) return false;
  // The cast matters because isalnum is undefined for negative values, which bytes above 127 can
  // be as plain char.
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

std::shared_ptr<const json> ContentCache::Find(const std::string& path, const std::string& text) const {
  // The whole text is compared, so a file edited to the same length still misses and is parsed
  // again.
  auto it = files_.find(path);
  return it != files_.end() && it->second.text == text ? it->second.value : nullptr;
}

void ContentCache::Keep(const std::string& path, std::string text, std::shared_ptr<const json> value) {
  if (files_.find(path) == files_.end()) files_.emplace(path, Entry{std::move(text), std::move(value)});
}

ContentFiles::ContentFiles(std::string asset_dir, ContentCache* cache)
    : asset_dir_(std::move(asset_dir)), cache_(cache) {}

bool ContentFiles::Load(const std::string& file, std::shared_ptr<const json>* out, std::string* error) {
  const std::string path = asset_dir_ + "/" + file;
  auto fail = [&](const std::string& what) {
    *error = path + ": " + what;
    return false;
  };
  // Opened at its end so that tellg gives the size; the seek back to 0 below has to come before
  // reading.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) {
    std::error_code ec;
    return fail(std::filesystem::exists(path, ec) ? "cannot be read" : "cannot be read (no such file)");
  }
  // A folder opens too; it is told apart only when reading it looks wrong, to keep loading quick.
  auto unreadable = [&](const char* what) {
    std::error_code ec;
    return fail(std::filesystem::is_directory(path, ec) ? "is a folder, not a file" : what);
  };
  const std::streamoff size = in.tellg();
  if (size <= 0) return unreadable(size < 0 ? "cannot be read" : "is empty, not valid JSON");
  // Tested before the buffer is allocated, so an oversized file costs no memory. The shift turns
  // the byte limit into MiB for the message: 16 << 20 bytes is shown as 16.
  if (static_cast<unsigned long long>(size) > kMaxFileBytes)
    return unreadable(("is larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB").c_str());
  in.seekg(0);
  std::string text(static_cast<size_t>(size), '\0');
  if (!in.read(text.data(), size)) return unreadable("cannot be read");
  // A hit may skip the nesting check and the parser, because Keep is reached only by text that has
  // passed both.
  if (cache_) {
    if ((*out = cache_->Find(path, text))) return true;
  }
  int line = 0;
  if (NestingDepth(text, kMaxNesting, &line) > kMaxNesting)
    return fail("nests lists and objects deeper than " + std::to_string(kMaxNesting) + " levels (line " +
                std::to_string(line) + ")");
  try {
    *out = std::make_shared<const json>(json::parse(text, nullptr, true, /*ignore_comments=*/true));
  } catch (const json::exception& e) {
    return fail(std::string("is not valid JSON: ") + e.what());
  }
  if (cache_) cache_->Keep(path, std::move(text), *out);
  return true;
}

bool ContentFiles::ExpandIncludes(const json& node, const std::string& file, std::vector<Node>* out,
                                  std::string* error) {
  return Expand(node, file, 0, out, error);
}

bool ContentFiles::Expand(const json& node, const std::string& file, int depth, std::vector<Node>* out,
                          std::string* error) {
  if (!node.is_object()) {
    *error = file + ": a node must be an object, got " + Shown(node);
    return false;
  }
  auto inc = node.find("include");
  if (inc == node.end()) {
    out->push_back({&node, file});
    return true;
  }
  // This also ends include cycles: a file whose node includes itself is followed at depths 0 to 15
  // and refused at 16. A node without an include is still accepted at depth 16.
  if (depth >= kMaxIncludeDepth) {
    *error = file + ": includes nest deeper than " + std::to_string(kMaxIncludeDepth) + " files";
    return false;
  }
  if (!inc->is_string() || inc->get<std::string>().empty()) {
    *error = file + ": include must name a file, got " + Shown(*inc);
    return false;
  }
  const std::string name = inc->get<std::string>();
  // Any ".." is refused, even inside a longer name such as "a..b.json". Reading name[0] relies on
  // the check for an empty name above.
  if (name.find("..") != std::string::npos || name[0] == '/') {
    *error = file + ": include \"" + name + "\" may not leave the scenes folder";
    return false;
  }
  const std::string sub = "scenes/" + name;
  auto kept = included_.find(sub);
  if (kept == included_.end()) {
    std::shared_ptr<const json> loaded;
    std::string why;
    if (!Load(sub, &loaded, &why)) {
      *error = file + ": include \"" + name + "\": " + why;
      return false;
    }
    kept = included_.emplace(sub, std::move(loaded)).first;
  }
  const json& loaded = *kept->second;
  if (loaded.is_array()) {
    // Other keys are meant to override those of one node, and a list offers no single node to
    // apply them to.
    if (node.size() > 1) {
      *error = file + ": include \"" + name + "\" holds a list of nodes, which takes no other keys";
      return false;
    }
    // An empty list adds no nodes. When a later entry fails, the nodes already appended stay in
    // the output.
    for (const json& n : loaded)
      if (!Expand(n, sub, depth + 1, out, error)) return false;
    return true;
  }
  if (!loaded.is_object()) {
    *error = sub + ": must hold a node (an object) or a list of nodes, got " + Shown(loaded);
    return false;
  }
  // The copy keeps the stored file unchanged for its next include. A deque is needed because
  // growing at the end leaves references to earlier elements valid, and both the output nodes and
  // the outer Expand calls hold such references.
  json& merged = merged_.emplace_back(loaded);
  // Keys are replaced whole, so an "image" here drops all of the included one. The loaded node's
  // own "include" survives and is followed next, so the outermost value wins: pos 1 over a file
  // with pos 2 stays 1 through further includes.
  for (auto it = node.begin(); it != node.end(); ++it)
    if (it.key() != "include") merged[it.key()] = it.value();
  return Expand(merged, sub, depth + 1, out, error);
}

std::string ContentFiles::TablePath(const std::string& table) const {
  return asset_dir_ + "/tables/" + table + ".json";
}

bool ContentFiles::Table(const std::string& table, std::string* error) {
  if (tables_.count(table)) return true;
  // The name becomes part of a path, so this keeps slashes and dots out of it before any file is
  // opened.
  if (!IsPlainName(table)) {
    *error = "\"" + table + "\" is not a table name (letters, digits and _)";
    return false;
  }
  const std::string file = "tables/" + table + ".json";
  const std::string path = TablePath(table);
  std::shared_ptr<const json> loaded;
  if (!Load(file, &loaded, error)) return false;
  const json& t = *loaded;
  if (!t.is_object() || t.empty()) {
    *error = path + ": must be an object of columns";
    return false;
  }
  std::string first;
  size_t rows = 0;
  for (auto it = t.begin(); it != t.end(); ++it) {
    const json& col = it.value();
    if (!col.is_array()) {
      *error = path + ": column " + it.key() + " must be a list, got " + Shown(col);
      return false;
    }
    for (size_t r = 0; r < col.size(); ++r) {
      float f;
      if (!col[r].is_string() && !ReadFloat(col[r], &f)) {
        *error = path + ": " + it.key() + "[" + std::to_string(r) + "] must be a number or a text, got " +
                 Shown(col[r]);
        return false;
      }
    }
    // The first column visited sets the row count that the others must match. Columns may all be
    // empty; Cell then refuses every row.
    if (first.empty()) {
      first = it.key();
      rows = col.size();
    } else if (col.size() != rows) {
      *error = path + ": column " + it.key() + " has " + std::to_string(col.size()) + " rows and column " + first +
               " has " + std::to_string(rows) + ": every column needs one entry per row";
      return false;
    }
  }
  // Stored only after all checks, so a table that failed is read and checked again when next asked
  // for.
  tables_.emplace(table, std::move(loaded));
  return true;
}

bool ContentFiles::Column(const std::string& table, const std::string& column, const json** out,
                          std::string* error) {
  if (!Table(table, error)) return false;
  // The lookup cannot miss after Table has succeeded. The column pointer handed out points into
  // JSON held by the map, so it lasts as long as this object.
  const json& t = *tables_.find(table)->second;
  auto c = t.find(column);
  if (c == t.end()) {
    *error = TablePath(table) + ": table " + table + " has no column " + Shown(json(column));
    return false;
  }
  *out = &*c;
  return true;
}

bool ContentFiles::Cell(const std::string& table, const std::string& column, long long row, json* out,
                        std::string* error) {
  const json* col = nullptr;
  if (!Column(table, column, &col, error)) return false;
  // Valid rows run from 0 to size - 1: a column of 3 entries takes 0, 1 and 2.
  if (row < 0 || static_cast<unsigned long long>(row) >= col->size()) {
    *error = TablePath(table) + ": row " + std::to_string(row) + " is outside table " + table + "." + column + " (" +
             std::to_string(col->size()) + " rows)";
    return false;
  }
  *out = (*col)[size_t(row)];
  return true;
}

}  // namespace bombard::content
