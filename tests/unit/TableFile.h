#pragma once
// Reading the shipped data tables in unit tests: a table file by name, and one column of it.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/Game.h"

namespace bombard::tables {

// assets/tables/NAME.json, or a discarded value (and a failed check) when it cannot be read.
inline nlohmann::json LoadTable(const std::string& name) {
  const std::string path = content::AssetDir() + "/tables/" + name + ".json";
  std::ifstream in(path);
  EXPECT_TRUE(in.good()) << "cannot open " << path;
  return nlohmann::json::parse(in, nullptr, false);
}

// A column of numbers; empty (and a failed check) when the table has no such column.
inline std::vector<float> Floats(const nlohmann::json& t, const char* column) {
  std::vector<float> out;
  const bool has = t.is_object() && t.contains(column);
  EXPECT_TRUE(has) << "no column " << column;
  if (!has) return out;
  for (const auto& v : t.at(column)) out.push_back(v.get<float>());
  return out;
}

inline std::vector<std::string> Texts(const nlohmann::json& t, const char* column) {
  const bool has = t.is_object() && t.contains(column);
  EXPECT_TRUE(has) << "no column " << column;
  return has ? t.at(column).get<std::vector<std::string>>() : std::vector<std::string>();
}

}  // namespace bombard::tables
