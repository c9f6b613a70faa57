#pragma once
// A temporary game folder that the game folder globals and the file layer both point at while it lives.

#include "authoring/database_writers.h"
#include "authoring/temp_game_folder.h"
#include "files/file_layer.h"

namespace test {

class GameFolderScope {
 public:
  GameFolderScope() : globals_(folder_) { SetFileLayerGameFolder(folder_.Path()); }
  ~GameFolderScope() { SetFileLayerGameFolder(""); }
  const TempGameFolder& Folder() const { return folder_; }

 private:
  TempGameFolder folder_;
  DatabaseFolderScope globals_;
};

}  // namespace test
