// A damaged copy of each data file of the sample game, played through the driver: each is told with its
// loader's message and ends as its loader says, never by a signal.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "authoring/temp_game_folder.h"
#include "e2e/driver_run.h"
#include "messages/format_text.h"
#include "messages/translate.h"

namespace {

// True when `text` holds the catalogue text of `key` in Japanese or English with `arg` formatted into it:
// the damaged file itself may leave the interface language at its default.
bool HoldsCatalogueText(const std::string& text, std::u16string_view key, const std::string& arg = "") {
  const int32_t language = gLanguage;
  bool found = false;
  for (int32_t l : {0, 1}) {
    gLanguage = l;
    found = found || text.find(FormatText(TranslateText(key), arg.c_str())) != std::string::npos;
  }
  gLanguage = language;
  return found;
}

void Truncate(const test::TempGameFolder& folder, const std::string& file, size_t size) {
  folder.WriteFile(file, folder.ReadFile(file).substr(0, size));
}

TEST(DamagedGameTest, EachDamagedFileIsToldAndEndsAsItsLoaderSays) {
  struct Case {
    const char* what;
    std::string file;  // under "game/Data/"
    std::function<void(const test::TempGameFolder&, const std::string&)> damage;
    std::u16string text;
    std::string arg;  // "*" stands for the file's path
    int exitCode;     // 0: play goes on to the last frame
  };
  const auto cut = [](size_t size) {
    return [=](const test::TempGameFolder& g, const std::string& f) { Truncate(g, f, size); };
  };
  const auto flipChecksum = [](const test::TempGameFolder& g, const std::string& f) {
    std::string bytes = g.ReadFile(f);
    bytes[2] = char(bytes[2] ^ 0xFF);
    g.WriteFile(f, bytes);
  };
  const Case cases[] = {
      {"Zere.dat cut short: play goes on with the defaults", "BasicData/Zere.dat", cut(30),
       u"基本情報データ Zere.dat が破損しているか、この実行ファイルが古くて読み込めません", "", 0},
      {"the common events cut short: an orderly end", "BasicData/CommonEvent.dat", cut(40),
       u"コモンイベントファイル \"%s\"が破損しています。", "*", 1},
      {"the start map cut short: an orderly end", "MapData/Field.mps", cut(60),
       u"エラー：マップデータ %s が破損しているか、\r\nマップファイル形式ではありません。", "MapData/Field.mps", 1},
      {"the user database's checksum fails: renamed and exit 1", "BasicData/DataBase.dat", flipChecksum,
       u"ファイル %s が改竄されたか、破損している可能性があります。\nファイル名を変更しました。", "*", 1},
  };
  for (const Case& c : cases) {
    test::TempGameFolder folder;
    const std::string game = folder.PathOf("game");
    ASSERT_TRUE(e2e::WriteSampleGame(game, false));
    const std::string file = "game/Data/" + c.file;
    c.damage(folder, file);
    const e2e::ToolRun run = e2e::RunTool("zere-driver", game + " --frames 30");
    EXPECT_EQ(run.exitCode, c.exitCode) << c.what << "\n" << run.err;
    EXPECT_TRUE(HoldsCatalogueText(run.err, c.text, c.arg == "*" ? folder.PathOf(file) : c.arg))
        << c.what << "\n" << run.err;
    EXPECT_EQ(run.err.find("Sanitizer"), std::string::npos) << c.what;
  }
}

TEST(DamagedGameTest, AFailedChecksumRenamesTheFileToBroken) {
  test::TempGameFolder folder;
  const std::string game = folder.PathOf("game");
  ASSERT_TRUE(e2e::WriteSampleGame(game, false));
  const std::string file = "game/Data/BasicData/SysDataBase.dat";
  std::string bytes = folder.ReadFile(file);
  bytes[2] = char(bytes[2] ^ 0xFF);
  folder.WriteFile(file, bytes);
  const e2e::ToolRun run = e2e::RunTool("zere-driver", game + " --frames 30");
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_FALSE(folder.Exists(file));
  EXPECT_TRUE(folder.Exists(file + ".broken"));
}

}  // namespace
