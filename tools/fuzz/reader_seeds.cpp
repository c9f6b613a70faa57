// Writes the seed inputs of the harnesses of reader_fuzz_inputs.h, made by the runtime's own writers (the
// save writer, the CSV export, the "Zere.ini" writer, the code-page converter) and the test server's answers:
//   reader_seeds OUT  ->  OUT/save_file, OUT/csv_import, OUT/settings, OUT/code_page_text,
//   OUT/download_answer
// Each input starts with the selector bytes of its harness.

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "authoring/save_file_writer.h"
#include "data/database.h"
#include "data_fuzz_inputs.h"
#include "files/error_log.h"
#include "files/text_conversion.h"
#include "map/zere_map.h"
#include "map/zere_player.h"
#include "messages/locale_names.h"
#include "picture/picture_list.h"
#include "reader_fuzz_inputs.h"
#include "runtime/zere_ini.h"
#include "save/save_keys.h"
#include "save/save_manager.h"
#include "save_file_game.h"
#include "seed_writer.h"
#include "state/startup_globals.h"
#include "state/zere_ini_settings.h"
#include "support/local_http_server.h"
#include "variables/zere_variables.h"

namespace fs = std::filesystem;

namespace {

// Changes the live game, saves it as slot 1 and turns the written file back into its plain body.
// That one body serves all four seeds, which differ only in the flags byte, because the harness
// frames and scrambles the body itself.
void WriteSaveFileSeeds(const fs::path& out) {
  fuzz::SaveFileGame& game = fuzz::StartSaveFileGame();
  gVariables.SetValue(fuzz::kSavedValueId, 4);
  gVariables.SetString(fuzz::kSavedStringId, "text 4");
  gPlayer.MoveTo(4, 6, 1);
  gMap.displayX = 48;
  Zere_Picture& picture = gPictures.pictures.emplace_back();
  picture.number = 4;
  picture.fileName = "Picture/pic.png";
  // The picture was put into the list directly, so the index is rebuilt once its number is set and
  // before the save.
  gPictures.Reindex();
  // A failed save leaves this corpus without seeds; the writer reports nothing.
  if (!gSaveManager.SaveToFile(1, fuzz::kSavePrefix)) return;
  const std::string text = game.folder.ReadFile(SaveRelativePath(SaveKeyOf(SavePath(1, fuzz::kSavePrefix))));
  const std::vector<uint8_t> body = test::PlainSaveBody(std::vector<uint8_t>(text.begin(), text.end()));
  fuzz::SaveSeed(out, "plain", {0}, fuzz::AsText(body));
  fuzz::SaveSeed(out, "scrambled", {fuzz::kScrambled}, fuzz::AsText(body));
  fuzz::SaveSeed(out, "code-page", {fuzz::kCodePageFile}, fuzz::AsText(body));
  fuzz::SaveSeed(out, "live", {fuzz::kScrambled | fuzz::kLiveLoad}, fuzz::AsText(body));
}

// Each seed starts with the type and flags, the first entry and the count. In the last seed 4 | 1
// << 4 is 20: type 0, rows stored, character set 1, which is also the locale its Japanese text is
// converted with.
void WriteCsvSeeds(const fs::path& out) {
  Database db = fuzz::ChangeableGameDatabase();
  for (int32_t type : {0, 1}) {
    std::string text;
    db.BuildCsvText(text, type, 0, 3);
    const std::string name = "type-" + std::to_string(type);
    fuzz::SaveSeed(out, name, {uint8_t(type | fuzz::kCsvStore), 0, 3}, text);
    // Without kCsvStore the rows are not stored. Reading starts at entry 1, and the count byte
    // 0x80 is -128, which stands for the largest int.
    fuzz::SaveSeed(out, name + "-check", {uint8_t(type), 1, uint8_t(INT8_MIN)}, text);
  }
  // Unquoted fields, LF line ends and a code-page text, as other tools write them.
  fuzz::SaveSeed(out, "unquoted", {uint8_t(fuzz::kCsvStore | 1 << 4), 0, 2},
                 std::string("a,b,c\n1,2,") + Utf8ToCodePage("日本", gLocaleNames[1]) + "\n-3,x,\n");
}

void WriteSettingsSeeds(const fs::path& out) {
  const test::TempGameFolder folder;
  // WriteZereIni writes into the folder named by gZereFolder, so the global points at the
  // temporary folder for that call only and is put back before the folder goes away.
  const std::string saved = gZereFolder;
  gZereFolder = folder.Path();
  gProxy = "proxy.example";
  gProxyPort = "8080";
  WriteZereIni(2, 1);
  gZereFolder = saved;
  fuzz::SaveSeed(out, "zere-ini", {fuzz::kZereIniText}, folder.ReadFile("Zere.ini"));
  std::vector<uint8_t> keys;
  // Builds the six-byte records that the harness steps through: the code's four bytes in memory
  // order, the slot, then the keyboard flag. On a little-endian machine {301, 1, 0} becomes 2D 01
  // 00 00 01 00. Four records make 24 bytes, so none is left over as a partial record.
  for (const auto& [code, slot, keyboard] : {std::tuple{140, 0, 1}, {301, 1, 0}, {355, 2, 1}, {320, 0, 0}}) {
    const int32_t value = code;
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&value);
    keys.insert(keys.end(), bytes, bytes + 4);
    keys.push_back(uint8_t(slot));
    keys.push_back(uint8_t(keyboard));
  }
  fuzz::SaveSeed(out, "key-config", {fuzz::kKeyConfig}, fuzz::AsText(keys));
}

void WriteCodePageSeeds(const fs::path& out) {
  // The letter A is written as \x41 because a plain A after \x03 would be taken as a further hex
  // digit, giving the single character 0x3A.
  const std::string text = ToCrLf("名前,値\nテキスト「一」\n\x01\x03\x41 plain\n");
  // The selector 1 is character set 1 with bit 4 clear, so the game's data counts as UTF-8. The
  // loop below sets that bit: character set 6 gives 0x16.
  fuzz::SaveSeed(out, "utf8", {1}, text);
  for (const uint8_t charset : {1, 2, 3, 4, 5, 6}) {
    fuzz::SaveSeed(out, "code-page-" + std::to_string(charset), {uint8_t(charset | fuzz::kCodePageGame)},
                   Utf8ToCodePage(text.c_str(), gLocaleNames[charset]));
  }
}

// In the first byte the shift binds before the or: 1 | 2 << 1 is 5, string mode with cap 2, the
// string cap. The second byte 7 allows chunks of up to 8 bytes.
void WriteDownloadSeeds(const fs::path& out) {
  test::HttpRoute route;
  route.body = "the answer's body\n";
  fuzz::SaveSeed(out, "string", {fuzz::kAnswerToString | 2 << 1, 7},
                 test::HttpAnswerHead(route) + route.body);
  // Bit 0 is clear, so this is not string mode, and cap 1 is 4 KB.
  fuzz::SaveSeed(out, "file-capped", {1 << 1, 3}, test::HttpAnswerHead(route) + route.body);
  // This length does not fit in 32 bits. The seed also picks cap 0, 16 bytes, which the 18-byte
  // body exceeds, and its second byte 0 hands the answer over one byte at a time.
  route.lengthText = "99999999999";
  fuzz::SaveSeed(out, "bad-length", {fuzz::kAnswerToString, 0}, test::HttpAnswerHead(route) + route.body);
  test::HttpRoute moved;
  moved.status = 302;
  moved.location = "/next";
  // Two answer heads follow each other, the 302 with its location and then a default one, before
  // the one-byte body.
  fuzz::SaveSeed(out, "redirect", {fuzz::kAnswerToString | 8 | 2 << 1, 15},
                 test::HttpAnswerHead(moved) + test::HttpAnswerHead(test::HttpRoute{}) + "x");
}

}  // namespace

int main(int argc, char** argv) {
  // The corpora are written in this order. save_file is last, so the others are written before a
  // game is started, which then stays for the rest of the process.
  return fuzz::RunSeedWriter(argc, argv, "reader_seeds",
                             {{"csv_import", WriteCsvSeeds},
                              {"settings", WriteSettingsSeeds},
                              {"code_page_text", WriteCodePageSeeds},
                              {"download_answer", WriteDownloadSeeds},
                              {"save_file", WriteSaveFileSeeds}});
}
