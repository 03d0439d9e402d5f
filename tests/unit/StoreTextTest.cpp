// The progress text file (export, import and the recovery file): exact round trips, and every kind
// of damage refused with its line and cause.
#include "platform/store/StoreText.h"

#include <gtest/gtest.h>

#include <bit>
#include <limits>

namespace bombard::platform {
namespace {

// Writes one row of each stored type to text, parses it back with removals allowed and compares
// field by field, then parses the same text with removals forbidden to see it refused.
TEST(StoreTextTest, ValuesComeBackExactlyWithTheirTypesAndOddKeys) {
  // The floats sit at the edges of the type or, like 1/3, have no short decimal form. The odd key
  // holds a space, a percent sign and a line break, which would split or garble its line if
  // written raw. The absent row stays last because the line number checked at the end depends on
  // it.
  const std::vector<StoreTextRow> rows = {
      {"Gold", StoredType::Number, 5000.25f, 0},
      {"tiny", StoredType::Number, std::numeric_limits<float>::denorm_min(), 0},
      {"max", StoredType::Number, -std::numeric_limits<float>::max(), 0},
      {"third", StoredType::Number, 1.0f / 3.0f, 0},
      {"Bomb_Num", StoredType::Integer, 0.0f, std::numeric_limits<int32_t>::min()},
      {"a key with spaces, 100% odd\nand a newline 골드", StoredType::Integer, 0.0f, 7},
      {"gone", StoredType::Absent, 0.0f, 0},
  };
  const std::string text = FormatStoreText(rows);
  EXPECT_EQ(text.rfind("bombard-progress 1\n", 0), 0u) << text;
  std::vector<StoreTextRow> back;
  std::string error;
  ASSERT_TRUE(ParseStoreText(text, true, &back, &error)) << error << "\n" << text;
  ASSERT_EQ(back.size(), rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(back[i].key, rows[i].key);
    EXPECT_EQ(back[i].type, rows[i].type) << rows[i].key;
    // Compares bit patterns because float equality would let -0 pass for 0.
    EXPECT_EQ(std::bit_cast<uint32_t>(back[i].number), std::bit_cast<uint32_t>(rows[i].number)) << rows[i].key;
    EXPECT_EQ(back[i].integer, rows[i].integer) << rows[i].key;
  }
  EXPECT_FALSE(ParseStoreText(text, false, &back, &error)) << "an export holds no removals";
  EXPECT_NE(error.find("line 8"), std::string::npos) << error;
}

TEST(StoreTextTest, DamagedOrForeignFilesAreRefusedWithTheirLine) {
  const std::string good = FormatStoreText({{"Gold", StoredType::Number, 1.5f, 0}, {"Bomb_Num", StoredType::Integer, 0, 3}});
  std::string flipped = good;
  // Turns 1.5 into 7.5, still a well-formed number, so only the checksum can give the change away.
  flipped[flipped.find("1.5")] = '7';
  std::string cut = good.substr(0, good.size() - 5);
  // 1 << 20 is 1048576, the byte count the last case expects in its message.
  const std::string huge(1 << 20, 'K');
  // Several texts have a bad row and no checksum line, yet expect the row's own error, so bad rows
  // must be reported before a missing checksum. 1e39 exceeds the largest float, about 3.4e38, and
  // 2147483648 is one above the largest int32_t.
  const struct {
    const char* name;
    std::string text;
    const char* cause;
  } cases[] = {
      {"empty", "", "empty"},
      {"another program's file", "PK\x03\x04 something\n", "not a Bombard progress file"},
      {"a newer format", "bombard-progress 2\nchecksum 0\n", "format version 2"},
      {"a changed value", flipped, "checksum does not match"},
      {"cut short", cut, "cut short"},
      {"no checksum", "bombard-progress 1\nnumber Gold 1\n", "checksum line is missing"},
      {"more after the checksum", good + "number Cash 1\n", "more after the checksum"},
      {"a doubled space", "bombard-progress 1\nnumber  Gold 1\n", "line 2"},
      {"an unknown line", "bombard-progress 1\nstring Gold x\n", "unknown kind of line"},
      {"nan", "bombard-progress 1\nnumber Gold nan\n", "not a finite number"},
      {"infinity", "bombard-progress 1\nnumber Gold 1e39\n", "not a finite number"},
      {"an integer too big", "bombard-progress 1\ninteger Bomb_Num 2147483648\n", "not a 32-bit integer"},
      {"a broken escape", "bombard-progress 1\nnumber Go%4 1\n", "not written correctly"},
      {"a key twice", "bombard-progress 1\nnumber Gold 1\ninteger Gold 2\n", "appears twice"},
      {"a megabyte key twice", "bombard-progress 1\nnumber " + huge + " 1\nnumber " + huge + " 2\n", "(1048576 bytes)"},
  };
  for (const auto& c : cases) {
    // Starts with one row so that a refused parse which cleared or added to the output would
    // change the count.
    std::vector<StoreTextRow> rows = {{"untouched", StoredType::Number, 1, 0}};
    std::string error;
    EXPECT_FALSE(ParseStoreText(c.text, true, &rows, &error)) << c.name;
    EXPECT_NE(error.find(c.cause), std::string::npos) << c.name << ": " << error.substr(0, 500);
    EXPECT_LT(error.size(), 400u) << c.name << ": a long value is cut in the message";
    ASSERT_EQ(rows.size(), 1u) << c.name << ": nothing is handed back from a refused file";
  }
}

}  // namespace
}  // namespace bombard::platform
