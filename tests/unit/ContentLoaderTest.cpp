// The content loader against broken content: every class of fault met in corrupted copies of the
// assets ends in one clear error naming the file, the entry and what is wrong (never an exception,
// a stack overflow or a load that does not finish), and the expressions and repeats do what the
// content format says.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>

#include "content/Expression.h"
#include "content/Game.h"
#include "content/SceneLoader.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Scene.h"

using namespace bombard;
using namespace bombard::platform;

namespace {

class LoaderProbe : public Behaviour {
 public:
  BOMBARD_BEHAVIOUR(LoaderProbe)
  int32_t count = 0;
  float speed = 0;
  std::vector<float> gold;
  std::vector<int32_t> steps;
  GameObject* bar = nullptr;
  Template* effect = nullptr;
  std::vector<std::string> names;
  void Poke() {}
};

// Ties each JSON key to a member, so the key texts here are the ones the scenes write and the
// errors quote. Renaming one means changing the matching cases below.
void LoaderProbe::Describe(Describer<LoaderProbe>& d) {
  d.field("count", &LoaderProbe::count).field("speed", &LoaderProbe::speed).field("gold", &LoaderProbe::gold);
  d.field("steps", &LoaderProbe::steps);
  // required() belongs to bar, the field named just before it, and not to effect. A scene that
  // lists this behaviour without bar is refused, which is why Wired always supplies it.
  d.field("bar", &LoaderProbe::bar).required().field("effect", &LoaderProbe::effect);
  // The length rule compares names with gold: two names beside the three rows of ok.gold give
  // "field names has 2 entries and field gold has 3". Poke is the target of the button binding
  // case, where passing it 1 is the fault.
  d.field("names", &LoaderProbe::names).same_length_as("gold").op("Poke", &LoaderProbe::Poke);
}

// Gives each test a content folder of its own with scenes and tables in it, and holds the scene
// built last. Tests write files first and then build, because the loader reads from disk.
class ContentLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Scenes name the class as a text, so it has to be registered before a build. This runs before
    // every test of the fixture, so registering the same class again in one process has to be
    // harmless.
    RegisterBehaviour<LoaderProbe>();
    // Process id plus test name keeps runs in parallel out of each other's files: test T in
    // process 412 uses bombard-content-412-T.
    dir = std::filesystem::temp_directory_path() /
          ("bombard-content-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier run with the same process id may have left behind. Removing a folder
    // that does not exist is not an error.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "scenes");
    std::filesystem::create_directories(dir / "tables");
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // Replaces the whole file if it exists. The stream is a temporary, so it is flushed and closed
  // at the end of its statement, and the text is on disk before a loader opens it.
  void Write(const std::string& file, const std::string& text) {
    std::filesystem::create_directories((dir / file).parent_path());
    std::ofstream(dir / file) << text;
  }
  // Builds scenes/main.json into a fresh scene; the error (empty when it loads) goes to `error`.
  bool Build(const std::string& scene_json, std::string* error) {
    Write("scenes/main.json", scene_json);
    // The previous scene is destroyed here, so node and template pointers taken from it must not
    // be used after another build.
    scene = std::make_unique<Scene>("main", Services{});
    // The loader lives for this one call and gets no cache, so nothing read for one case carries
    // over to the next.
    content::SceneLoader loader(dir.string());
    // Without this, a message left by an earlier build could satisfy a check on this one.
    error->clear();
    return loader.Build(*scene, "main.json", error);
  }

  std::filesystem::path dir;
  // Owned by the fixture, so pointers from FindPath and FindTemplate hold until the next build or
  // the end of the test.
  std::unique_ptr<Scene> scene;
};

// A node wired so that it loads; `keys` adds keys to it and `fields` fields to its behaviour.
std::string Wired(const std::string& keys, const std::string& fields = "") {
  // The keys land between "name" and "children" with commas already on both sides, so they must
  // not be empty or end in a comma. The fields follow "bar" and may be empty, in which case their
  // comma is left out too. The child named Bar is there for the required reference to find.
  return R"({"objects": [{"name": "A", )" + keys +
         R"(, "children": [{"name": "Bar"}], "behaviours": [{"class": "LoaderProbe", "fields": {"bar": "Bar")" +
         (fields.empty() ? "" : ", " + fields) + "}}]}]}";
}

// Puts n openings before a single 1 and n closings after it: Nested("(", ")", 2) gives ((1)). The
// result is balanced, so depth is the only thing wrong with it.
std::string Nested(const std::string& open, const std::string& close, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += open;
  s += "1";
  for (int i = 0; i < n; ++i) s += close;
  return s;
}

// One broken scene. The text in expect is a part of the error, not all of it, so the wording
// around it may change without breaking the case.
struct Case {
  const char* what;
  std::string scene;
  const char* expect;
};

TEST_F(ContentLoaderTest, EveryFaultIsOneClearErrorNamingTheFileAndTheEntry) {
  // Valid JSON, but neither an object nor a list, so the fault shows only when a scene includes it
  // as a node.
  Write("scenes/number.json", "42");
  Write("scenes/deep.json", R"({"name": "D", "children": [)" + Nested("[", "]", 100000) + "]}");
  // The case using this table reads only gold, yet the error is about hp: the columns of a table
  // must all have the same number of rows.
  Write("tables/short.json", R"({"gold": [1, 2, 3], "hp": [1, 2]})");
  Write("tables/ok.json", R"({"gold": [10, 20, 30], "name": ["a", "b", "c"]})");
  // A folder with a file's name, for the include that must be refused as "a folder, not a file".
  std::filesystem::create_directories(dir / "scenes" / "folder.json");
  // Several values sit just past a limit. 2147483648 is one more than a 32-bit whole number holds,
  // 1e300 fits a double but not a float, and 1e400 fits neither. Two factors of 1000000000 make
  // 10^18, which still fits 64 bits; the third makes 10^27, which does not. The nested repeats
  // would ask for 10000 x 10000 nodes. The button case uses the raw string delimiter J because its
  // text contains a bracket followed by a quote, which would end a plain raw string early.
  const std::vector<Case> cases = {
      // Values of the wrong type, which used to escape as exceptions.
      {"template repeat of a text", R"({"templates": [{"name": "t{i}", "repeat": "two"}]})", "t{i}: repeat must be a count"},
      {"repeat var a number", R"({"objects": [{"name": "A{i}", "repeat": {"count": 2, "var": 5}}]})",
       "repeat.var must be a text"},
      {"repeat count a text", R"({"objects": [{"name": "A", "repeat": {"count": "2"}}]})", "repeat.count must be"},
      {"name a number", R"({"objects": [{"name": 5}]})", "every node needs a name"},
      {"name null", R"({"templates": [{"name": null}]})", "every template needs a name"},
      {"a number too large for JSON", R"({"objects": [{"name": "A", "pos": [1e400, 0]}]})", "is not valid JSON"},
      {"include of a number", R"({"objects": [{"include": "number.json", "name": "X"}]})",
       "must hold a node (an object) or a list of nodes"},
      {"table row a text", Wired(R"("repeat": 1, "label": {"text": "{ok.gold['x']}"})"),
       "the row of ok.gold must be a whole number"},
      {"label size a text", R"({"objects": [{"name": "A", "label": {"size": "big"}}]})", "A: label.size must be"},
      {"dropdown options not texts", R"({"objects": [{"name": "A", "dropdown": {"options": [1]}}]})",
       "dropdown.options must be a list of texts"},
      // Nesting that used to overflow the stack.
      {"100,000 brackets", Wired(R"("repeat": 1, "label": {"text": "{)" + Nested("(", ")", 100000) + R"(}"})"),
       "nests deeper than"},
      {"100,000 minus signs", Wired(R"("repeat": 1, "label": {"text": "{)" + std::string(100000, '-') + R"(1}"})"),
       "nests deeper than"},
      {"arrays 100,000 deep", R"({"objects": [{"include": "deep.json"}]})", "deeper than 64 levels"},
      // Arithmetic that overflowed.
      {"overflow", Wired(R"("repeat": 1, "label": {"text": "{1000000000*1000000000*1000000000}"})"),
       "the result is too large"},
      // Loads that never finished.
      {"nested repeats", R"({"objects": [{"name": "A{i}", "repeat": 10000, "children": [{"name": "B{j}",
          "repeat": {"count": 10000, "var": "j"}}]}]})",
       "at most 10000"},
      {"overlapping bodies", R"({"objects": [{"name": "A{i}", "repeat": 10000, "size": [10, 10], "body": {}}]})",
       "more than 1000 bodies"},
      // Content that was accepted though wrong.
      {"a column one row short", Wired(R"("pos": [0, 0])", R"("gold": {"table": "short.gold"})"),
       "column hp has 2 rows and column gold has 3"},
      {"a whole number past 32 bits", Wired(R"("pos": [0, 0])", R"("count": 10000000000)"),
       "field count must be a whole number, got 10000000000"},
      {"a fraction in a list of whole numbers", Wired(R"("pos": [0, 0])", R"("steps": [300, 299.5])"),
       "field steps[1] must be a whole number, got 299.5"},
      {"a list of whole numbers past 32 bits", Wired(R"("pos": [0, 0])", R"("steps": [2147483648])"),
       "field steps[0] must be a whole number, got 2147483648"},
      {"a number past float", Wired(R"("pos": [0, 0])", R"("speed": 1e300)"),
       "field speed must be a number"},
      {"a zero body", R"({"objects": [{"name": "A", "body": {"half": [0, 10]}}]})", "body.half must be above zero"},
      {"a negative circle", R"({"objects": [{"name": "A", "body": {"shape": "circle", "radius": -1}}]})",
       "body.radius must be above zero"},
      {"a negative size", R"({"objects": [{"name": "A", "size": [-5, 5]}]})", "size must not be negative"},
      {"a folder", R"({"objects": [{"include": "folder.json"}]})", "is a folder, not a file"},
      {"an unknown align", R"({"objects": [{"name": "A", "label": {"align": "middle"}}]})",
       "label.align must be left, center or right"},
      {"an unknown part key", R"({"objects": [{"name": "A", "image": {"colour": "#ffffff"}}]})",
       "unknown key \"image.colour\""},
      {"slider upside down", R"({"objects": [{"name": "A", "slider": {"min": 5, "max": 1}}]})",
       "slider.max must not be below min"},
      {"a binding argument out of range", R"J({"objects": [{"name": "A", "button": {"tap": "LoaderProbe.Poke(1)"}}]})J",
       "Poke takes no argument"},
      {"a table name leaving the folder", Wired(R"("pos": [0, 0])", R"("gold": {"table": "../x.gold"})"),
       "is not a table name"},
      {"a list shorter than the list it is read beside",
       Wired(R"("pos": [0, 0])", R"("gold": {"table": "ok.gold"}, "names": ["a", "b"])"),
       "field names has 2 entries and field gold has 3"},
      // A table's own fault names the table's file.
      {"a column the table lacks", Wired(R"("pos": [0, 0])", R"("gold": {"table": "ok.nothing"})"),
       "tables/ok.json: table ok has no column \"nothing\""},
      {"a row past the table", Wired(R"("repeat": 1, "label": {"text": "{ok.gold[7]}"})"),
       "tables/ok.json: row 7 is outside table ok.gold"},
      // A reference the behaviour cannot work without.
      {"a required reference left out", R"({"objects": [{"name": "A", "behaviours": [{"class": "LoaderProbe"}]}]})",
       "A (LoaderProbe): field bar is required"},
  };
  // Each round overwrites scenes/main.json and leaves the included files and tables written above
  // in place. The checks are EXPECT, so one failing case does not hide those after it.
  for (const Case& c : cases) {
    std::string error;
    // The steady clock does not jump when the system time is changed, so the five seconds measure
    // the build alone.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(Build(c.scene, &error)) << c.what;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << c.what;
    EXPECT_NE(error.find(c.expect), std::string::npos) << c.what << "\n  got: " << error;
    // The file named differs by case: a table's own fault names a file such as tables/ok.json, so
    // only the ending is common to all.
    EXPECT_NE(error.find(".json"), std::string::npos) << c.what << "\n  got: " << error;
  }
}

// Runs the evaluator alone, with no files or scene: variables and table cells are handed in
// directly.
TEST(ExpressionTest, ComparisonsAndTheConditionalKeepTheirTypesAndFaultsAreNamed) {
  const content::Vars vars{{"i", 7}, {"p", 0}};
  // Stands in for the tables with one column, maps.Page, of two rows. Anything else fails with "no
  // cell", which lets the maps.Page[5] row check that a reader's own error reaches the caller.
  const content::CellReader cells = [](const std::string& t, const std::string& c, long long row,
                                       nlohmann::json* out, std::string* error) {
    // The comma expression sets the error and then returns false, leaving the output untouched.
    if (t != "maps" || c != "Page" || row < 0 || row > 1) return (*error = "no cell"), false;
    *out = row == 0 ? "first" : "second";
    return true;
  };
  struct Row {
    const char* expr;
    nlohmann::json want;  // null: an error holding `error`
    const char* error;
  };
  // With i = 7 and p = 0, -i/2 is -3 because division drops the fraction towards zero. In the
  // chained conditional i > 9 fails and i > 5 holds, so it gives mid. (i - 7) is 0, which is
  // refused as a condition and not read as false. 9223372036854775807 is the largest 64-bit value,
  // so it is read and the addition fails, while the longer number fails as it is read.
  const Row rows[] = {
      {"i*10+3", 73, ""},
      {"-i/2", -3, ""},
      {"i%4", 3, ""},
      {"p == 0", true, ""},
      {"i != 7", false, ""},
      {"i >= 7 && i < 8", true, ""},
      {"!(i > 3) || p == 1", false, ""},
      {"p == 0 ? 10 : 20", 10, ""},
      {"i > 9 ? 'big' : i > 5 ? 'mid' : 'small'", "mid", ""},
      {"maps.Page[p + 1]", "second", ""},
      {"maps.Page[p] == 'first'", true, ""},
      {"(i - 7) ? 1 : 2", nullptr, "? needs true or false"},
      {"i + (p == 0)", nullptr, "+ needs whole numbers"},
      {"i < 'x'", nullptr, "< needs whole numbers"},
      {"p == 0 ? 1", nullptr, "missing :"},
      {"9223372036854775807 + 1", nullptr, "too large"},
      {"99999999999999999999", nullptr, "number too large"},
      {"i / p", nullptr, "division by zero"},
      {"maps.Page[5]", nullptr, "no cell"},
      {"j", nullptr, "unknown variable j"},
      {"i i", nullptr, "unexpected text"},
  };
  for (const Row& r : rows) {
    nlohmann::json out;
    std::string error;
    const bool ok = content::Evaluate(r.expr, vars, cells, &out, &error);
    if (r.want.is_null()) {
      EXPECT_FALSE(ok) << r.expr;
      EXPECT_NE(error.find(r.error), std::string::npos) << r.expr << " gave: " << error;
    } else {
      EXPECT_TRUE(ok) << r.expr << ": " << error;
      // Compares JSON values, so the type counts as well: a comparison that gave 1 would not equal
      // true.
      EXPECT_EQ(out, r.want) << r.expr;
    }
  }
  nlohmann::json text;
  std::string error;
  // Text outside the braces is kept and each braced expression is replaced by its value: {i}
  // becomes 7, and p == 0 picks one.
  ASSERT_TRUE(content::SubstituteText("Map{i} of {p == 0 ? 'one' : 'two'}", vars, cells, &text, &error)) << error;
  EXPECT_EQ(text, "Map7 of one");
}

// Repeats of templates and nodes share one reader: the step moves each copy, the variables reach
// the parts, and a comparison makes a flag (the first page shown, the others hidden).
TEST_F(ContentLoaderTest, RepeatsOfTemplatesAndNodesTakeTheirStepAndConditions) {
  std::string error;
  // ASSERT, since everything below looks up nodes and templates of a scene that must have loaded.
  ASSERT_TRUE(Build(R"({
    "templates": [{"name": "t{k}", "repeat": {"count": 3, "var": "k", "step": [5, 1]}, "pos": [1, 0],
                   "image": {"picture": "Pic{k}"}}],
    "objects": [{"name": "Page{p}", "repeat": {"count": 4, "var": "p"}, "active": "{p == 0}",
                 "children": [{"name": "Map{e}", "repeat": {"count": 10, "var": "e", "step": [0, -50]},
                               "label": {"text": "No{p * 10 + e}"}}]}]})",
                    &error))
      << error;
  for (int k = 0; k < 3; ++k) {
    Template* t = scene->FindTemplate("t" + std::to_string(k));
    ASSERT_NE(t, nullptr);
    // Copy k sits at the written position plus k steps: copy 2 is at (1 + 2 x 5, 0 + 2 x 1), which
    // is (11, 2).
    EXPECT_EQ(t->root()->local_position, (Vec3{1.0f + 5 * k, float(k), 0}));
    EXPECT_EQ(t->root()->image->picture, "Pic" + std::to_string(k));
  }
  for (int p = 0; p < 4; ++p) {
    GameObject* page = scene->FindPath("Page" + std::to_string(p));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->active_self(), p == 0);
    GameObject* map = scene->FindPath("Page" + std::to_string(p) + "/Map7");
    ASSERT_NE(map, nullptr);
    // The inner label uses the variables of both repeats, so the outer p must still be visible
    // while e runs: page 2, map 7 reads No27.
    EXPECT_EQ(map->label->text, "No" + std::to_string(p * 10 + 7));
    // No pos is written for the maps, so the step alone places them: 7 x -50 is -350.
    EXPECT_EQ(map->local_position.y, -350);
  }
}

// Corrupted copies of the game's own content, one value each replaced by a value of another kind
// (or its key removed): the scene either loads or fails with an error naming a file, and no
// corruption escapes as an exception or takes long.
TEST_F(ContentLoaderTest, CorruptedCopiesOfTheGamesContentLoadOrFailClearly) {
  // The shipped assets are only read; each corruption is made in a copy under the test's folder.
  const std::filesystem::path assets = content::AssetDir();
  std::vector<std::filesystem::path> files;
  for (auto& e : std::filesystem::recursive_directory_iterator(assets))
    if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(std::filesystem::relative(e.path(), assets));
  // Folder iteration has no fixed order. Sorted, the fixed seed picks the same files and values
  // each run for as long as the content is unchanged.
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty());
  const nlohmann::json bad[] = {nullptr, "x", -1, 0, 1e10, 10000000000LL, nlohmann::json::array(),
                                nlohmann::json::object(), true, "{i/0}", "@nowhere", "../.."};
  // The numbers of mt19937 are fixed by the C++ standard, while those of the standard
  // distributions are not, so the picks below use a plain remainder.
  std::mt19937 rng(20261223);
  int refused = 0;
  for (int m = 0; m < 60; ++m) {
    const std::filesystem::path copy = dir / "copy";
    // Starting from a fresh copy keeps each round to one corruption.
    std::filesystem::remove_all(copy);
    std::filesystem::copy(assets, copy, std::filesystem::copy_options::recursive);
    const std::filesystem::path file = files[rng() % files.size()];
    std::ifstream in(copy / file);
    // The last argument lets the parser skip comments in the files. The dump written later
    // therefore has none.
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, true, true);
    in.close();
    // Every value of the file by its pointer, the root left out.
    std::vector<nlohmann::json::json_pointer> at;
    // A stack of values still to visit, used in place of recursion. It holds raw pointers into
    // doc, so doc must not change until the walk is over.
    std::vector<std::pair<nlohmann::json::json_pointer, const nlohmann::json*>> todo{{{}, &doc}};
    while (!todo.empty()) {
      // Takes a copy of the entry, since pop_back destroys the original on the next line.
      auto [ptr, v] = todo.back();
      todo.pop_back();
      if (!ptr.empty()) at.push_back(ptr);
      if (v->is_object())
        for (auto it = v->begin(); it != v->end(); ++it) todo.push_back({ptr / it.key(), &it.value()});
      else if (v->is_array())
        for (size_t i = 0; i < v->size(); ++i) todo.push_back({ptr / i, &(*v)[i]});
    }
    // A file holding a lone value or an empty container has nothing to pick, and the remainder
    // below would divide by zero. The round still counts as one of the 60.
    if (at.empty()) continue;
    const auto ptr = at[rng() % at.size()];
    std::string change;
    // One pick in four removes the key, but only where the parent is an object. List elements
    // always go to the branch that replaces the value.
    if (rng() % 4 == 0 && doc.at(ptr.parent_pointer()).is_object()) {
      doc.at(ptr.parent_pointer()).erase(ptr.back());
      change = "removed " + ptr.to_string();
    } else {
      // The replacement can equal the value already there, or be one the loader accepts, so a
      // build that succeeds is also a valid outcome.
      const nlohmann::json& with = bad[rng() % std::size(bad)];
      doc.at(ptr) = with;
      change = ptr.to_string() + " = " + with.dump();
    }
    std::ofstream(copy / file) << doc.dump();
    Scene s("corrupt", Services{});
    std::string error;
    bool ok = false;
    const auto start = std::chrono::steady_clock::now();
    // If the build throws, ok keeps its false, and the round goes on to the checks for a refusal.
    EXPECT_NO_THROW(ok = content::BuildSceneFromFile(s, copy.string(), "SampleScene.json", &error))
        << file << ": " << change;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << file << ": " << change;
    if (!ok) {
      ++refused;
      EXPECT_NE(error.find(".json"), std::string::npos) << file << ": " << change << "\n  got: " << error;
    }
  }
  // Shows that the corruptions do reach the loader: if it ignored the changed files, every round
  // would load and the checks above would have nothing to test.
  EXPECT_GT(refused, 20) << "most corruptions are refused";
}

// A cache kept from one build to the next serves a file's JSON only while the file's bytes are the
// same: an included file and a table rewritten with the same length and modification time are read
// again, and a file that fails to read is not kept.
TEST_F(ContentLoaderTest, ACacheKeptAcrossBuildsNeverServesAChangedFile) {
  // Declared outside the lambda because each build makes a new loader, and the cache has to
  // outlive them all.
  content::ContentCache cache;
  // Unlike the fixture's Build, this passes the cache and leaves scenes/main.json as it was
  // written, so that file stays the same from build to build.
  auto build = [&](std::string* error) {
    scene = std::make_unique<Scene>("main", Services{});
    content::SceneLoader loader(dir.string(), &cache);
    error->clear();
    return loader.Build(*scene, "main.json", error);
  };
  // The time is read before writing and put back afterwards, so the file's date gives no sign of
  // the change. The file must already exist, or reading its time throws.
  auto rewrite = [&](const std::string& file, const std::string& text) {
    const auto when = std::filesystem::last_write_time(dir / file);
    Write(file, text);
    std::filesystem::last_write_time(dir / file, when);
  };
  Write("scenes/part.json", R"({"name": "Part", "label": {"text": "one"}})");
  Write("tables/t.json", R"({"v": ["aa"]})");
  Write("scenes/main.json",
        R"({"objects": [{"include": "part.json"}, {"name": "L", "repeat": 1, "label": {"text": "{t.v[0]}"}}]})");
  std::string error;
  // The first round fills the cache and the second builds from unchanged files, and both must give
  // the same texts.
  for (const char* kept : {"one", "one"}) {
    ASSERT_TRUE(build(&error)) << error;
    EXPECT_EQ(scene->FindPath("Part")->label->text, kept);
    EXPECT_EQ(scene->FindPath("L")->label->text, "aa");
  }
  // "two" is as long as "one", and "bb" as "aa", so neither length nor time tells old from new;
  // only the bytes do.
  rewrite("scenes/part.json", R"({"name": "Part", "label": {"text": "two"}})");
  rewrite("tables/t.json", R"({"v": ["bb"]})");
  ASSERT_TRUE(build(&error)) << error;
  EXPECT_EQ(scene->FindPath("Part")->label->text, "two");
  EXPECT_EQ(scene->FindPath("L")->label->text, "bb");
  rewrite("scenes/part.json", R"({"name": "Part", "label": {"text": "six"}})");
  // Here v is a text where a column must be a list, so the build fails in the table. The node file
  // changes in the same step, and its new text is checked after the repair.
  rewrite("tables/t.json", R"({"v": "cc"})");
  EXPECT_FALSE(build(&error));
  EXPECT_NE(error.find("tables/t.json"), std::string::npos) << error;
  rewrite("tables/t.json", R"({"v": ["cc"]})");
  // Succeeds only if the refused table was not kept. The time is still the one from the start of
  // the test.
  ASSERT_TRUE(build(&error)) << error;
  EXPECT_EQ(scene->FindPath("Part")->label->text, "six");
  EXPECT_EQ(scene->FindPath("L")->label->text, "cc");
}

}  // namespace
