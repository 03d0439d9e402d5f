// Every label the game's content lays out asks for a size that is at least 12 window pixels at the
// smallest window (405 px wide for the 720 px canvas): 21.34 canvas pixels, so 22.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/Game.h"

namespace bombard {
namespace {

void SmallLabels(const nlohmann::json& j, const std::string& where, std::vector<std::string>* out) {
  if (j.is_array()) {
    for (const auto& e : j) SmallLabels(e, where, out);
  } else if (j.is_object()) {
    if (auto l = j.find("label"); l != j.end() && l->is_object())
      if (auto s = l->find("size"); s != l->end() && s->is_number() && s->get<double>() * 405.0 / 720.0 < 12.0)
        out->push_back(where + ": " + j.value("name", std::string("?")) + " asks for " + s->dump());
    for (const auto& [key, value] : j.items()) SmallLabels(value, where, out);
  }
}

TEST(TextSizes, NoLabelAsksForLessThanTwelvePixelsAtTheSmallestWindow) {
  std::vector<std::string> small;
  for (const auto& f : std::filesystem::recursive_directory_iterator(content::AssetDir() + "/scenes")) {
    if (f.path().extension() != ".json") continue;
    std::ifstream in(f.path());
    const auto j = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << f.path();
    SmallLabels(j, f.path().filename().string(), &small);
  }
  EXPECT_TRUE(small.empty()) << ::testing::PrintToString(small);
}

}  // namespace
}  // namespace bombard
