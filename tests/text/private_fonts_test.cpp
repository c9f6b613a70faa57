/*
 * Checks which font files in a game folder become usable by their family name. Most tests write
 * copies of IPA Gothic, each renamed to a test family, into a temporary folder, list that folder,
 * add the listed names and ask the platform which families are installed. Listing and adding are
 * separate calls, so one test can replace a file between the two. Added fonts are state shared by
 * the whole process, so they are removed after each test, once the font handles are gone.
 */
#include "text/private_fonts.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "authoring/temp_game_folder.h"
#include "platform/font/face_lookup.h"
#include "platform/font/font.h"
#include "state/startup_globals.h"
#include "support/font_test_files.h"
#include "support/fresh_game.h"
#include "support/returns_promptly.h"

namespace {

using Names = std::vector<std::string>;

class PrivateFontsTest : public test::FreshGameTest {
 protected:
  // The test fonts are renamed copies of the installed IPA Gothic, so without it the tests are
  // skipped, not failed. A skip here keeps the test body from running, but TearDown still runs.
  void SetUp() override {
    if (fonttest::IpaGothicFile().empty())
      GTEST_SKIP() << "IPA Gothic (fonts-ipafont-gothic) is not installed";
  }
  void TearDown() override {
    // Handles go before the fonts they may have been made from. Both calls must also cope with
    // nothing being left, as after a test that has already cleaned up.
    platform::DeleteAllFontHandles();
    RemoveGamePrivateFonts();
  }
  // Lists the folder and adds what was listed, as start-up does.
  Names ListAndAdd(const test::TempGameFolder& game, const std::string& relative, const Names& extensions) {
    // The result holds the names that were really added, which can be fewer than those listed.
    return AddPrivateFontNames(game.Path(), relative,
                               ListPrivateFontNames(game.Path(), relative, extensions));
  }
};

// Start-up adds the game folder's fonts of four kinds and the data folder's ".ttf" and ".ttc" fonts, each
// found by its family name and known by the descriptor held for it; the end of the run removes them.
TEST_F(PrivateFontsTest, GameAndDataFolderFontsAreAddedForTheRun) {
  test::TempGameFolder game;
  game.WriteFile("ZereFont.TTF", fonttest::RenamedIpaGothic("ZereTestA"));
  game.WriteFile("Data/DataFont.ttc", fonttest::RenamedIpaGothic("ZereTestB"));
  game.WriteFile("Data/Other.otf", fonttest::RenamedIpaGothic("ZereTestC"));
  // AddGamePrivateFonts takes no arguments and works from these globals, so they must be set
  // before the call.
  gZereFolder = game.Path();
  gDataFolder = "Data/";
  gDataPath = gZereFolder + gDataFolder;

  AddGamePrivateFonts();
  EXPECT_EQ(gPrivateFonts, (Names{"ZereFont.TTF", "Data/DataFont.ttc"}))
      << "relative to the game folder; the data folder takes no \".otf\"";
  EXPECT_EQ(platform::IsFontInstalled("ZereTestA"), 1);
  EXPECT_EQ(platform::IsFontInstalled("ZereTestB"), 1);
  EXPECT_EQ(platform::IsFontInstalled("ZereTestC"), 0);
  // The path leads through an open descriptor rather than the file's name, so rfind at position 0
  // is used as a prefix test: the descriptor number after it varies.
  const platform::FaceLocation location = platform::ResolveFace("ZereTestB");
  EXPECT_EQ(location.file.rfind("/proc/self/fd/", 0), 0u) << location.file;
  const int handle = platform::CreateFontHandle("ZereTestA", 20, 5, platform::FONT_TYPE_NORMAL);
  ASSERT_NE(handle, -1);
  // A valid handle alone does not show which face was chosen, so its family is compared too.
  EXPECT_EQ(platform::GetFontHandleFamily(handle), "ZereTestA");

  platform::DeleteAllFontHandles();
  RemoveGamePrivateFonts();
  EXPECT_TRUE(gPrivateFonts.empty());
  EXPECT_EQ(platform::IsFontInstalled("ZereTestA"), 0) << "removed private fonts are gone";
}

TEST_F(PrivateFontsTest, FolderScanAddsOnlyTheGivenExtensionsInOrder) {
  test::TempGameFolder game;
  // All the files share one family name, so only the returned file names can tell which were
  // added.
  std::string font = fonttest::RenamedIpaGothic("ZereTestB");
  game.WriteFile("b.otf", font);
  game.WriteFile("a.ttc", font);
  game.WriteFile("c.ttf", font);
  game.WriteFile("d.TTF", font);
  game.WriteFile("notes.txt", "not a font");
  // This name passes the extension test, so only its content can get it refused.
  game.WriteFile("broken.ttf", "not a font either");
  game.WriteFile("Sub/e.ttf", font);
  game.MakeFolder("folder.ttf");

  // The order of the extensions comes before the order of the names: "a.ttc" sorts first but comes
  // last, because ".ttf" is asked for first.
  EXPECT_EQ(ListAndAdd(game, "", {".ttf", ".ttc"}), (Names{"c.ttf", "d.TTF", "a.ttc"}))
      << "each extension in turn (letter case ignored), sorted names, no subfolders, unreadable fonts "
         "refused";
  // Names come back without the "Sub/" prefix, unlike the entries of gPrivateFonts, which keep
  // "Data/".
  EXPECT_EQ(ListAndAdd(game, "Sub/", {".ttf"}), Names{"e.ttf"});
  EXPECT_TRUE(ListAndAdd(game, "Missing/", {".ttf"}).empty());
}

// Only the game's own font files are added: a link in the folder, to a font outside the game folder or to
// one inside it, is never followed.
TEST_F(PrivateFontsTest, FolderScanAddsNoLinkedFile) {
  test::TempGameFolder game, outside;
  game.WriteFile("own.ttf", fonttest::RenamedIpaGothic("ZereTestC"));
  outside.WriteFile("far.ttf", fonttest::RenamedIpaGothic("ZereTestD"));
  ASSERT_EQ(symlink(outside.PathOf("far.ttf").c_str(), game.PathOf("far.ttf").c_str()), 0);
  ASSERT_EQ(symlink(outside.PathOf("far.ttf").c_str(), game.PathOf("FAR2.TTF").c_str()), 0);
  // This link leads to the same family as own.ttf, so only the list of names can show that it was
  // refused.
  ASSERT_EQ(symlink(game.PathOf("own.ttf").c_str(), game.PathOf("same.ttf").c_str()), 0);
  ASSERT_EQ(symlink(outside.Path().c_str(), game.PathOf("folder.ttf").c_str()), 0);
  EXPECT_EQ(ListAndAdd(game, "", {".ttf"}), Names{"own.ttf"});
  EXPECT_EQ(platform::IsFontInstalled("ZereTestC"), 1);
  EXPECT_EQ(platform::IsFontInstalled("ZereTestD"), 0) << "the font outside is not added";
}

// A font that was a plain file when the folder was listed and is something else when it is opened: nothing
// waits on it, nothing outside the game folder is read, and the other fonts are added.
TEST_F(PrivateFontsTest, FontSwappedAfterTheListingIsRefused) {
  struct Swap {
    const char* what;
    void (*make)(const std::string& path, const test::TempGameFolder& game,
                 const test::TempGameFolder& outside);
  };
  const Swap swaps[] = {
      {"a FIFO", [](const std::string& path, auto&, auto&) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }},
      {"a link to a font outside the game folder",
       [](const std::string& path, auto&, const test::TempGameFolder& outside) {
         ASSERT_EQ(symlink(outside.PathOf("far.ttf").c_str(), path.c_str()), 0);
       }},
      {"a link to a font inside the game folder",
       [](const std::string& path, const test::TempGameFolder& game, auto&) {
         // The target's ".dat" name and its subfolder keep it out of the listing, so ZereTestC
         // could only come in through the link.
         ASSERT_EQ(symlink(game.PathOf("Fonts/inside.dat").c_str(), path.c_str()), 0);
       }},
  };
  for (const Swap& swap : swaps) {
    SCOPED_TRACE(swap.what);
    test::TempGameFolder game, outside;
    game.WriteFile("a.ttf", fonttest::RenamedIpaGothic("ZereTestA"));
    game.WriteFile("b.ttf", fonttest::RenamedIpaGothic("ZereTestB"));
    game.WriteFile("Fonts/inside.dat", fonttest::RenamedIpaGothic("ZereTestC"));
    outside.WriteFile("far.ttf", fonttest::RenamedIpaGothic("ZereTestD"));
    // The listing is taken while a.ttf is still a plain file, so the add below works from a name
    // that is out of date.
    const Names listed = ListPrivateFontNames(game.Path(), "", {".ttf"});
    ASSERT_EQ(listed, (Names{"a.ttf", "b.ttf"}));
    const std::string swapped = game.PathOf("a.ttf");
    // The old file has to go first, since mkfifo and symlink both fail on a path that exists.
    ASSERT_EQ(unlink(swapped.c_str()), 0);
    // An ASSERT inside make returns from make only; this wrapper also ends the test.
    ASSERT_NO_FATAL_FAILURE(swap.make(swapped, game, outside));

    Names added;
    // Opening a FIFO for reading normally blocks until a writer opens it, so a plain open would
    // hang here.
    EXPECT_TRUE(test::ReturnsPromptly(swapped, [&] { added = AddPrivateFontNames(game.Path(), "", listed); }))
        << "the add waited on the FIFO";
    EXPECT_EQ(added, Names{"b.ttf"});
    EXPECT_EQ(platform::IsFontInstalled("ZereTestB"), 1);
    EXPECT_EQ(platform::IsFontInstalled("ZereTestC"), 0) << "the linked font inside was added";
    EXPECT_EQ(platform::IsFontInstalled("ZereTestD"), 0) << "the font outside was read";
    // ZereTestB is added in each round; left in place, it would satisfy the next round's check
    // even if that add failed.
    RemoveGamePrivateFonts();
  }
}

}  // namespace
