#include <gtest/gtest.h>
#include <unistd.h>

#include "authoring/temp_game_folder.h"
#include "font_test_files.h"
#include "platform/font/face_lookup.h"
#include "platform/font/font.h"

namespace {

using platform::FALLBACK_FONT_FAMILY;

class FontFaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (fonttest::IpaGothicFile().empty()) GTEST_SKIP() << "IPA Gothic (fonts-ipafont-gothic) is not installed";
  }
  void TearDown() override {
    platform::DeleteAllFontHandles();
    platform::RemovePrivateFonts();
  }
};

TEST_F(FontFaceTest, PrivateFontFileIsFoundByItsFamilyName) {
  test::TempGameFolder game;
  game.WriteFile("ZereFont.TTF", fonttest::RenamedIpaGothic("ZereTestA"));
  ASSERT_EQ(platform::IsFontInstalled("ZereTestA"), 0) << "the renamed family must not be installed already";

  std::vector<std::string> added = platform::AddPrivateFontFiles(game.Path(), {".ttf", ".ttc", ".otf", ".fnt"});
  ASSERT_EQ(added, std::vector<std::string>{"ZereFont.TTF"}) << "extensions match without regard to case";
  EXPECT_EQ(platform::IsFontInstalled("ZereTestA"), 1);
  EXPECT_EQ(platform::IsFontInstalled("zeretesta"), 1) << "family names compare without regard to case";
  platform::FaceLocation location = platform::ResolveFace("ZereTestA");
  EXPECT_EQ(location.file, game.PathOf("ZereFont.TTF"));
  EXPECT_EQ(location.family, "ZereTestA");

  int handle = platform::CreateFontHandle("ZereTestA", 20, 5, platform::FONT_TYPE_NORMAL);
  ASSERT_NE(handle, -1);
  EXPECT_EQ(platform::GetFontHandleFamily(handle), "ZereTestA");

  platform::RemovePrivateFonts();
  EXPECT_EQ(platform::IsFontInstalled("ZereTestA"), 0) << "removed private fonts are gone";
}

TEST_F(FontFaceTest, FolderScanAddsOnlyTheGivenExtensionsInOrder) {
  test::TempGameFolder game;
  std::string font = fonttest::RenamedIpaGothic("ZereTestB");
  game.WriteFile("b.otf", font);
  game.WriteFile("a.ttc", font);
  game.WriteFile("c.ttf", font);
  game.WriteFile("d.ttf", font);
  game.WriteFile("notes.txt", "not a font");
  game.WriteFile("broken.ttf", "not a font either");
  game.WriteFile("Sub/e.ttf", font);

  std::vector<std::string> added = platform::AddPrivateFontFiles(game.Path(), {".ttf", ".ttc"});
  EXPECT_EQ(added, (std::vector<std::string>{"c.ttf", "d.ttf", "a.ttc"}))
      << "each extension in turn, sorted names, no subfolders, unreadable fonts refused";
  EXPECT_TRUE(platform::AddPrivateFontFiles(game.PathOf("Missing"), {".ttf"}).empty());
}

// Only the game's own font files are added: a link in the folder, to a font outside the game folder or to
// one inside it, is never followed.
TEST_F(FontFaceTest, FolderScanAddsNoLinkedFile) {
  test::TempGameFolder game, outside;
  game.WriteFile("own.ttf", fonttest::RenamedIpaGothic("ZereTestC"));
  outside.WriteFile("far.ttf", fonttest::RenamedIpaGothic("ZereTestD"));
  ASSERT_EQ(symlink(outside.PathOf("far.ttf").c_str(), game.PathOf("far.ttf").c_str()), 0);
  ASSERT_EQ(symlink(outside.PathOf("far.ttf").c_str(), game.PathOf("FAR2.TTF").c_str()), 0);
  ASSERT_EQ(symlink(game.PathOf("own.ttf").c_str(), game.PathOf("same.ttf").c_str()), 0);
  ASSERT_EQ(symlink(outside.Path().c_str(), game.PathOf("folder.ttf").c_str()), 0);
  EXPECT_EQ(platform::AddPrivateFontFiles(game.Path(), {".ttf"}), std::vector<std::string>{"own.ttf"});
  EXPECT_EQ(platform::IsFontInstalled("ZereTestC"), 1);
  EXPECT_EQ(platform::IsFontInstalled("ZereTestD"), 0) << "the font outside is not added";
}

TEST_F(FontFaceTest, UnknownAndWindowsFacesFallBackToIpaGothic) {
  const char* faces[] = {"MS Gothic", "ＭＳ ゴシック", "Meiryo", "Yu Gothic UI", "MS Mincho", "Segoe UI",
                         "No Such Face 12345", ""};
  for (const char* face : faces) {
    EXPECT_EQ(platform::IsFontInstalled(face), 0) << face;
    EXPECT_EQ(platform::ResolveFace(face).family, FALLBACK_FONT_FAMILY) << face;
    int handle = platform::CreateFontHandle(face, 16, 5, platform::FONT_TYPE_ANTIALIASING);
    ASSERT_NE(handle, -1) << face;
    EXPECT_EQ(platform::GetFontHandleFamily(handle), FALLBACK_FONT_FAMILY) << face;
    EXPECT_GT(platform::GetStringWidth(handle, "あA"), 0) << face;
  }
}

TEST_F(FontFaceTest, InstalledFamiliesAreFoundUnderAnyOfTheirNames) {
  for (const char* face : {"IPAGothic", "IPA Gothic", "IPAゴシック", "IPAPGothic"}) {
    EXPECT_EQ(platform::IsFontInstalled(face), 1) << face;
  }
  EXPECT_EQ(platform::IsFontInstalled(platform::FAKE_FIXED_FONT_FACE), 1);
  EXPECT_EQ(platform::ResolveFace("IPAPGothic").family.rfind("IPAPGothic", 0), 0u)
      << "an installed family resolves to itself, not to the fallback";
}

}  // namespace
