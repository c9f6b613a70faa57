#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "authoring/temp_game_folder.h"
#include "platform/font/face_lookup.h"
#include "platform/font/font.h"
#include "support/font_test_files.h"

namespace {

using platform::FALLBACK_FONT_FAMILY;

class FontFaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (fonttest::IpaGothicFile().empty())
      GTEST_SKIP() << "IPA Gothic (fonts-ipafont-gothic) is not installed";
  }
  void TearDown() override {
    platform::DeleteAllFontHandles();
    platform::RemovePrivateFonts();
  }
};

// The descriptor of a font file the test writes.
int OpenFont(const std::string& path) { return open(path.c_str(), O_RDONLY | O_CLOEXEC); }

bool IsOpen(int fd) { return fcntl(fd, F_GETFD) != -1; }

// A private font is added by the descriptor the caller opened and held for the run: fontconfig and FreeType
// read the file through it, so its name and place no longer matter once it was added.
TEST_F(FontFaceTest, PrivateFontIsReadThroughItsHeldDescriptor) {
  test::TempGameFolder game;
  game.WriteFile("ZereFont.TTF", fonttest::RenamedIpaGothic("ZereTestA"));
  ASSERT_EQ(platform::IsFontInstalled("ZereTestA"), 0) << "the renamed family must not be installed already";

  const int fd = OpenFont(game.PathOf("ZereFont.TTF"));
  ASSERT_GE(fd, 0);
  ASSERT_EQ(platform::AddPrivateFontDescriptor(fd), 1);
  ASSERT_EQ(unlink(game.PathOf("ZereFont.TTF").c_str()), 0) << "the name goes; the held file stays";
  EXPECT_EQ(platform::IsFontInstalled("ZereTestA"), 1);
  EXPECT_EQ(platform::IsFontInstalled("zeretesta"), 1) << "family names compare without regard to case";
  platform::FaceLocation location = platform::ResolveFace("ZereTestA");
  EXPECT_EQ(location.file, "/proc/self/fd/" + std::to_string(fd)) << "the font is known by its descriptor";
  EXPECT_EQ(location.family, "ZereTestA");
  int handle = platform::CreateFontHandle("ZereTestA", 20, 5, platform::FONT_TYPE_NORMAL);
  ASSERT_NE(handle, -1);
  EXPECT_EQ(platform::GetFontHandleFamily(handle), "ZereTestA");
  EXPECT_GT(platform::GetStringWidth(handle, "あA"), 0);

  platform::RemovePrivateFonts();
  EXPECT_EQ(platform::IsFontInstalled("ZereTestA"), 0) << "removed private fonts are gone";
  EXPECT_FALSE(IsOpen(fd)) << "the held descriptor is closed with them";
}

// A descriptor number names another file once closed: a font added later under the same number draws as
// itself, not as the face first opened through that number.
TEST_F(FontFaceTest, DescriptorNumberReusedForAnotherFontOpensThatFont) {
  test::TempGameFolder game;
  game.WriteFile("first.ttf", fonttest::RenamedIpaGothic("ZereTestF"));
  game.WriteFile("second.ttf", fonttest::RenamedIpaGothic("ZereTestG"));
  const int first = OpenFont(game.PathOf("first.ttf"));
  ASSERT_EQ(platform::AddPrivateFontDescriptor(first), 1);
  ASSERT_NE(platform::CreateFontHandle("ZereTestF", 20, 5, platform::FONT_TYPE_NORMAL), -1);
  platform::DeleteAllFontHandles();
  platform::RemovePrivateFonts();
  const int second = OpenFont(game.PathOf("second.ttf"));
  ASSERT_EQ(second, first) << "the lowest free number is taken again";
  ASSERT_EQ(platform::AddPrivateFontDescriptor(second), 1);
  const int handle = platform::CreateFontHandle("ZereTestG", 20, 5, platform::FONT_TYPE_NORMAL);
  ASSERT_NE(handle, -1);
  EXPECT_EQ(platform::GetFontHandleFamily(handle), "ZereTestG");
}

TEST_F(FontFaceTest, RefusedDescriptorIsClosed) {
  test::TempGameFolder game;
  game.WriteFile("broken.ttf", "not a font");
  const int fd = OpenFont(game.PathOf("broken.ttf"));
  ASSERT_GE(fd, 0);
  EXPECT_EQ(platform::AddPrivateFontDescriptor(fd), 0);
  EXPECT_FALSE(IsOpen(fd));
  EXPECT_EQ(platform::AddPrivateFontDescriptor(-1), 0);
}

TEST_F(FontFaceTest, UnknownAndWindowsFacesFallBackToIpaGothic) {
  const char* faces[] = {"MS Gothic", "ＭＳ ゴシック",      "Meiryo", "Yu Gothic UI", "MS Mincho",
                         "Segoe UI",  "No Such Face 12345", ""};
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

// With IPA Gothic left out (only the system's other fonts, as on a desktop with DejaVu alone), Japanese text
// draws as empty boxes: one line on standard error names the font and the packages that bring it, once
// however often the text is drawn. fontconfig reads its configuration once, so the case runs in a process
// of its own, which is given the configuration before it draws.
TEST(FontFallbackTest, AMissingJapaneseFontIsNamedOnceWithWhatProvidesIt) {
  test::TempGameFolder folder;
  const std::string conf = folder.WriteFile(
      "fonts.conf",
      "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n<fontconfig>\n"
      "  <include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>\n"
      "  <selectfont><rejectfont><pattern><patelt name=\"family\"><string>IPAGothic</string></patelt>"
      "</pattern></rejectfont></selectfont>\n</fontconfig>\n");
  const std::string line =
      "font: IPA Gothic (IPAGothic), the font of Japanese text, is not installed, so Japanese characters "
      "show as empty boxes; it comes with fonts-ipafont-gothic (Debian, Ubuntu), ipa-gothic-fonts (Fedora, "
      "openSUSE) or otf-ipafont (Arch)\n";
  const auto namedOnce = [&](const std::string& err) {
    const size_t first = err.find(line);
    return first != std::string::npos && err.find(line, first + 1) == std::string::npos;
  };
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        setenv("FONTCONFIG_FILE", conf.c_str(), 1);
        const bool missing = platform::IsFontInstalled(FALLBACK_FONT_FAMILY) == 0;
        const int handle = platform::CreateFontHandle("DejaVu Sans", 20, 5, platform::FONT_TYPE_NORMAL);
        for (int i = 0; i < 3; ++i) platform::GetStringWidth(handle, "あいう" + std::to_string(i));
        std::exit(missing && handle != -1 ? 0 : 1);
      },
      testing::ExitedWithCode(0), testing::Truly(namedOnce));
}

}  // namespace
