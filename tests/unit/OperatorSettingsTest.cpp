// The operator's settings file, read from real files in a temporary folder.
#include "platform/services/OperatorSettings.h"

#include "content/Game.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace bombard::platform {
namespace {

namespace fs = std::filesystem;

// Gives each test its own new folder, so no settings file is carried over from one test to the
// next.
class OperatorSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X characters in place, so it needs a writable buffer that ends in
    // them.
    std::string base = (fs::temp_directory_path() / "bombard-settings-XXXXXX").string();
    dir_ = mkdtemp(base.data());
  }
  void TearDown() override { fs::remove_all(dir_); }
  // The temporary stream is destroyed at the end of its statement, which flushes and closes the
  // file before the path is returned. Each call overwrites the same settings.json.
  std::string Write(const std::string& text) {
    const std::string path = (dir_ / "settings.json").string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  fs::path dir_;
};

// An absent file counts as a successful load, unlike one that exists but cannot be read.
TEST_F(OperatorSettingsTest, MissingFileMeansEveryDefault) {
  OperatorSettings s;
  std::string error;
  ASSERT_TRUE(s.LoadFile((dir_ / "absent.json").string(), &error)) << error;
  for (int n = 1; n <= 4; ++n) EXPECT_FALSE(s.Coupon(n).empty()) << "coupon " << n;
  // Starting b at a + 1 compares each of the six pairs once; two equal defaults would make one
  // typed code stand for two coupons.
  for (int a = 1; a <= 4; ++a)
    for (int b = a + 1; b <= 4; ++b) EXPECT_NE(s.Coupon(a), s.Coupon(b));
  // rfind with position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(s.CommunityUrl().rfind("https://", 0), 0u);
  EXPECT_TRUE(s.Flag("ad_test"));
  EXPECT_EQ(s.Text("ad_test_device_id"), "");
  EXPECT_DOUBLE_EQ(s.Number("ad_fill_rate"), 1.0);
  // Every documented key has its default, of its kind.
  for (const auto& k : OperatorSettings::Keys()) {
    if (k.kind == OperatorSettings::Kind::Text) {
      EXPECT_EQ(s.Text(k.name), k.default_text) << k.name;
    } else if (k.kind == OperatorSettings::Kind::Number) {
      EXPECT_DOUBLE_EQ(s.Number(k.name), k.default_number) << k.name;
    }
  }
}

TEST_F(OperatorSettingsTest, FileOverridesOnlyTheKeysItNames) {
  OperatorSettings s;
  std::string error;
  ASSERT_TRUE(s.LoadFile(Write(R"({"coupon2": "쿠폰둘", "ad_test": false, "ad_fill_rate": 0.25,
                                    "community_url": "http://cafe.test/x"})"),
                         &error))
      << error;
  EXPECT_EQ(s.Coupon(2), "쿠폰둘");
  // coupon1 is not in the file, so it must still have its built-in default.
  EXPECT_EQ(s.Coupon(1), OperatorSettings::FindKey("coupon1")->default_text);
  EXPECT_FALSE(s.Flag("ad_test"));
  EXPECT_DOUBLE_EQ(s.Number("ad_fill_rate"), 0.25);
  EXPECT_EQ(s.CommunityUrl(), "http://cafe.test/x");
  // An empty code is kept as written: it is up to the screen never to match it.
  ASSERT_TRUE(s.LoadFile(Write(R"({"coupon3": ""})"), &error)) << error;
  EXPECT_EQ(s.Coupon(3), "");
}

TEST_F(OperatorSettingsTest, BadFilesNameTheFileAndTheKeyAndChangeNothing) {
  // `says` is a fragment the error must contain, not the whole message, since the message also
  // carries the file's path.
  const struct {
    const char* text;
    const char* says;
  } cases[] = {
      {"{\"coupon1\": 5}", "key \"coupon1\" must be a text"},
      {"{\"ad_test\": 1}", "key \"ad_test\" must be true or false"},
      {"{\"ad_fill_rate\": \"all\"}", "key \"ad_fill_rate\" must be a number"},
      {"{\"ad_fill_rate\": 1.5}", "key \"ad_fill_rate\" must be a number from 0 to 1"},
      {"{\"ad_load_seconds\": -1}", "key \"ad_load_seconds\""},
      {"{\"coupon9\": \"X\"}", "unknown key \"coupon9\""},
      {"[1, 2]", "one JSON object"},
      {"{\"coupon1\": \"A\",", "not valid JSON"},
      {"", "not valid JSON"},
      {"{\"coupon1\": \"A\", \"coupon1\": \"B\"}", "key \"coupon1\" appears twice"},
      {"{\n  \"coupon1\": \"A\",\n  oops\n}", "not valid JSON (line 3, column 3)"},
  };
  for (const auto& c : cases) {
    OperatorSettings s;
    // KEPT differs from both the default and CHANGED, so the last check of the loop can tell an
    // untouched value from a reset or a half-applied file.
    ASSERT_TRUE(s.Set("coupon2", "KEPT", nullptr));
    // A good key before the bad one must not be applied either.
    const std::string text = std::string(c.text).rfind("{\"", 0) == 0
                                 ? std::string("{\"coupon2\": \"CHANGED\", ") + (c.text + 1)
                                 : c.text;
    const std::string path = Write(text);
    std::string error;
    EXPECT_FALSE(s.LoadFile(path, &error)) << c.text;
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_EQ(s.Coupon(2), "KEPT") << c.text;
  }
}

TEST_F(OperatorSettingsTest, UnreadableFileAndFolderAreErrors) {
  OperatorSettings s;
  std::string error;
  // The folder itself is passed as the path: it exists, so it must not pass for a missing file.
  EXPECT_FALSE(s.LoadFile(dir_.string(), &error));
  EXPECT_NE(error.find(dir_.string()), std::string::npos);
  if (geteuid() != 0) {  // root reads anything
    const std::string path = Write("{}");
    // Taking all permissions from the file does not hinder TearDown, because deleting it needs
    // write access to the folder.
    fs::permissions(path, fs::perms::none);
    EXPECT_FALSE(s.LoadFile(path, &error));
    EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
  }
}

TEST_F(OperatorSettingsTest, SetTakesTheWrittenFormOfEachKind) {
  OperatorSettings s;
  std::string error;
  EXPECT_TRUE(s.Set("coupon4", "Code With Spaces", &error));
  EXPECT_EQ(s.Coupon(4), "Code With Spaces");
  EXPECT_TRUE(s.Set("ad_test", "false", &error));
  EXPECT_FALSE(s.Flag("ad_test"));
  EXPECT_TRUE(s.Set("ad_video_seconds", "2.5", &error));
  EXPECT_DOUBLE_EQ(s.Number("ad_video_seconds"), 2.5);
  // Refused are a word that is not a flag value, a number out of range, one with trailing
  // characters, an empty one, "nan" and an unknown key.
  for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
           {"ad_test", "yes"}, {"ad_fill_rate", "2"}, {"ad_fill_rate", "0.5x"}, {"ad_fill_rate", ""},
           {"ad_load_seconds", "nan"}, {"nosuch", "1"}}) {
    // Cleared each time, so a name found in the error was put there by this call.
    error.clear();
    EXPECT_FALSE(s.Set(name, value, &error)) << name << "=" << value;
    EXPECT_NE(error.find(name), std::string::npos) << error;
  }
  // The value set before the refused calls is still in place.
  EXPECT_DOUBLE_EQ(s.Number("ad_video_seconds"), 2.5);
}

// The README, which players read, prints no coupon code; the operators' page names every default.
TEST(OperatorSettingsDocs, CouponCodesAreOnTheOperatorsPageOnly) {
  // Reads a file relative to the folder that holds the assets. The check for empty text matters
  // because a file that did not open also reads as empty, and the README would then pass for
  // having no codes.
  auto read = [](const std::string& path) {
    std::ifstream in(std::filesystem::path(content::AssetDir()).parent_path() / path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_FALSE(text.str().empty()) << path;
    return text.str();
  };
  const std::string readme = read("README.md"), settings = read("docs/settings.md");
  for (const auto& k : OperatorSettings::Keys()) {
    // default_text can be null, and a std::string must not be built from a null pointer.
    const std::string value = k.default_text ? k.default_text : "";
    // An empty default is skipped because find("") matches in any text, which would make the
    // README check fail.
    if (k.kind != OperatorSettings::Kind::Text || value.empty()) continue;
    if (std::string(k.name).rfind("coupon", 0) == 0) EXPECT_EQ(readme.find(value), std::string::npos) << k.name;
    // The backticks are part of the search, so a value that merely occurs inside a longer word or
    // code does not count.
    EXPECT_NE(settings.find("`" + value + "`"), std::string::npos) << k.name << " has no default written";
  }
}

TEST(OperatorSettingsPath, FollowsXdgConfigHome) {
  const char* old = std::getenv("XDG_CONFIG_HOME");
  // Copied before the first setenv, which may invalidate the text getenv returned. After that,
  // `old` serves only to tell whether the variable was set.
  const std::string saved = old ? old : "";
  setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
  EXPECT_EQ(OperatorSettings::DefaultPath(), "/tmp/cfg/bombard/settings.json");
  setenv("XDG_CONFIG_HOME", "relative", 1);  // not absolute: ignored, as the base-directory rules say
  // The home folder differs between machines, so only the part after it is checked.
  EXPECT_NE(OperatorSettings::DefaultPath().find("/.config/bombard/settings.json"), std::string::npos);
  // The environment belongs to the whole process, so later tests would see the change. A variable
  // that was unset is removed again, not left empty.
  if (old) setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  else unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace bombard::platform
