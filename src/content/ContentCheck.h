#pragma once
// What every reader of scene content shares: where an entry is (for the error), the stated limits,
// and one checked path for reading a value, so that a wrong type, a number out of range or an
// unknown key is an error naming the file, the entry and what is wrong, never an exception.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Math.h"

namespace bombard::content {

// The limits content must keep; past them the scene does not load.
constexpr size_t kMaxFileBytes = 16u << 20;  // one content or table file
constexpr int kMaxNesting = 64;              // arrays and objects inside each other in one file
constexpr int kMaxIncludeDepth = 16;         // includes inside includes
constexpr int kMaxNodeDepth = 64;            // nodes inside nodes, across includes
constexpr int kMaxExpressionDepth = 64;      // brackets and operators inside each other in {EXPR}
constexpr long long kMaxRepeat = 10000;      // copies made by one repeat
constexpr long long kMaxRepeatProduct = 10000;  // copies of a node inside nested repeats
constexpr size_t kMaxObjects = 20000;        // objects of one scene, its templates included
constexpr size_t kMaxBodies = 1000;          // physics bodies among the scene's objects at start

// Where an entry is: the file and the entry's path in the tree (empty at the top of the file).
struct Where {
  std::string file;
  std::string entry;
  // "FILE: ENTRY: WHAT".
  std::string Say(const std::string& what) const;
};

// A JSON value in a message, cut short.
std::string Shown(const nlohmann::json& v);

// Reads the keys of one JSON object (a node, or a part of one such as "image"), each through a
// check. Every reader returns false with `error` set on a fault; an absent key leaves `out` as it was.
class PartReader {
 public:
  // `prefix` is put before key names in messages ("image." for a node's image part).
  PartReader(const nlohmann::json& part, std::string prefix, const Where& where, std::string* error);

  const nlohmann::json& part() const { return part_; }
  bool Has(const char* key) const { return part_.contains(key); }
  // False naming the first key not among `known`.
  bool Keys(std::initializer_list<const char*> known);
  bool Text(const char* key, std::string* out);
  // A finite number within [min, max].
  bool Number(const char* key, float* out, float min = -3.0e38f, float max = 3.0e38f);
  // A whole number within [min, max].
  bool Whole(const char* key, int32_t* out, long long min, long long max);
  bool Flag(const char* key, bool* out);
  // [x, y] or [x, y, z] (z from `z`), or with `uniform` a single number for all three.
  bool Vector(const char* key, platform::Vec3* out, float z, bool uniform, const char* shape);
  // "#rrggbb" or "#rrggbbaa".
  bool Colour(const char* key, platform::Color* out);
  // One of `options`; `out` is its index.
  bool Choice(const char* key, std::initializer_list<const char*> options, int* out);
  // A list of texts; with `single` a lone text counts as a list of one.
  bool Texts(const char* key, std::vector<std::string>* out, bool single);
  // Fails with "PREFIX" + `what`.
  bool Fail(const std::string& what);
  // Fails with "PREFIXKEY must be " + `want` + ", got VALUE".
  bool Wrong(const char* key, const std::string& want);

 private:
  const nlohmann::json& part_;
  std::string prefix_;
  const Where& where_;
  std::string* error_;
};

// Reads a JSON number as a finite float; false for anything else (also 1e39).
bool ReadFloat(const nlohmann::json& v, float* out);
// Reads a JSON whole number within [min, max]; false for anything else.
bool ReadWhole(const nlohmann::json& v, long long min, long long max, long long* out);
// Reads [x, y] or [x, y, z] of finite numbers (z from `z`), or with `uniform` one number for all.
bool ReadVector(const nlohmann::json& v, platform::Vec3* out, float z, bool uniform);

}  // namespace bombard::content
