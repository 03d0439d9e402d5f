// Typing into the game: Korean text composed through the input method, the field's limit.
#include "FrontendFixture.h"

namespace bombard::frontend {
namespace {

TEST_F(FrontendTest, ACouponTypedInKoreanIsRedeemedWithEnter) {
  GameWindow& game = Open();
  std::string error;
  ASSERT_TRUE(game.app().settings().Set("coupon2", "쿠폰2026", &error)) << error;
  Load();
  CloseHelp();
  GameObject* open = MenuEntryFor("Canvas/Menu/Setting");
  ASSERT_TRUE(open) << "no visible control opens the settings screen";
  Click(*open);
  Setting* setting = Scene().Find<Setting>();
  ASSERT_TRUE(setting && setting->inputField && setting->inputField->visible());
  GameObject& field = *setting->inputField;
  const Frame empty = Draw();
  Click(field);
  ASSERT_EQ(game.text_entry().Focused(&Scene()), &field);
  EXPECT_TRUE(SDL_IsTextInputActive());

  // The input method composes each syllable before it commits it.
  for (const char* step : {"ㅋ", "쿠"}) PushText(SDL_TEXTEDITING, step);
  PushText(SDL_TEXTINPUT, "쿠");
  for (const char* step : {"ㅍ", "포", "폰"}) PushText(SDL_TEXTEDITING, step);
  Frames(1);
  EXPECT_EQ(field.input->text, "쿠") << "a composition is not text yet";
  EXPECT_EQ(game.text_entry().composition(), "폰");
  PushText(SDL_TEXTINPUT, "폰");
  PushText(SDL_TEXTINPUT, "20266");
  PressKey(SDLK_BACKSPACE);
  EXPECT_EQ(field.input->text, "쿠폰2026");
  const Frame typed = Draw();
  EXPECT_GT(Difference(empty, typed, ScreenLayout::BoxOf(field)), 3) << "the typed text is not drawn in the field";
  EXPECT_TRUE(Overflowing().empty()) << ::testing::PrintToString(Overflowing());

  const float cash = DataController::Instance().Cash();
  PressKey(SDLK_RETURN);
  Frames(2);
  EXPECT_EQ(DataController::Instance().Cash(), cash + 5000);
  EXPECT_EQ(DataController::Instance().coupon2(), 1);
  EXPECT_EQ(game.text_entry().Focused(&Scene()), nullptr) << "Enter ends the edit";
  EXPECT_FALSE(SDL_IsTextInputActive());
  EXPECT_EQ(field.input->text, "쿠폰2026") << "the field is not cleared";

  // Once more: nothing more is paid. Then the limit, and keys that belong to the field.
  Frames(130);  // the popup over the field is gone
  Click(field);
  PressKey(SDLK_RETURN);
  EXPECT_EQ(DataController::Instance().Cash(), cash + 5000);
  Click(field);
  ASSERT_EQ(game.text_entry().Focused(&Scene()), &field);
  PushText(SDL_TEXTINPUT, std::string(30, 'x'));
  Frames(1);
  EXPECT_EQ(TextEntry::Characters(field.input->text), size_t(field.input->limit));
  GameObject* quit = Scene().Find<UIManager>()->quit;
  PressKey(SDLK_ESCAPE);  // ends the edit; the game does not see it as the back key
  Frames(1);
  EXPECT_FALSE(quit->visible());
  EXPECT_EQ(game.text_entry().Focused(&Scene()), nullptr);
}

TEST(FrontendTextEntry, InsertKeepsTheLimitInCharactersAndDropsControlCharacters) {
  platform::InputField f;
  f.limit = 4;
  f.text = "가나";
  size_t caret = 3;  // between the two syllables
  EXPECT_EQ(TextEntry::Insert(f, &caret, "A\nB\tC"), 2u);
  EXPECT_EQ(f.text, "가AB나");
  EXPECT_EQ(caret, 5u);
  EXPECT_EQ(TextEntry::Insert(f, &caret, "Z"), 0u) << "full";
  f.limit = 0;
  EXPECT_EQ(TextEntry::Insert(f, &caret, "다"), 3u);
  EXPECT_EQ(f.text, "가AB다나");
  EXPECT_EQ(TextEntry::Characters(f.text), 5u);
}

}  // namespace
}  // namespace bombard::frontend
