#pragma once
// Map-drawing tests: a fresh map game (MapTest) on the recording backend with a temporary data folder for
// generated images whose cells each have a colour of their own, and the recorded draws decoded back to
// "cell k of file f".

#include <string>
#include <vector>

#include "authoring/temp_game_folder.h"
#include "messages/translate.h"
#include "platform/graphics/recording.h"
#include "small_map.h"

namespace test {

struct DrawnCell {
  std::string call;  // "DrawImage", "DrawStretched" ...
  std::string file;  // image-cache file of the drawn handle, "" when none
  int cell = -1;     // 1-based cell of that file, 0 the whole image
  std::vector<double> args;
  platform::DrawState state;
};

class MapDrawTest : public MapTest {
 protected:
  MapDrawTest();
  ~MapDrawTest() override;

  // Writes Data/<name>: width x height pixels in cells of cellWidth x cellHeight.
  void WriteCellImage(const std::string& name, int width, int height, int cellWidth, int cellHeight) const;
  // The image draws recorded since the last ClearDraws, decoded through the image cache.
  std::vector<DrawnCell> Draws() const;
  void ClearDraws() const;

  TempGameFolder folder_;

 private:
  std::string savedDataPath_;
};

// Reports in the catalogue's first language, the texts as they stand, while it lives.
class FirstLanguageReports {
 public:
  FirstLanguageReports() : saved_(gLanguage) { gLanguage = 0; }
  ~FirstLanguageReports() { gLanguage = saved_; }
  FirstLanguageReports(const FirstLanguageReports&) = delete;
  FirstLanguageReports& operator=(const FirstLanguageReports&) = delete;

 private:
  int32_t saved_;
};

}  // namespace test
