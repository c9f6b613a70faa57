#pragma once
// The folders the data location works in.

#include <algorithm>
#include <string>

// gZereFolder and gDataFolder as start-up set them.
struct DataFolders;
DataFolders CurrentDataFolders();

struct DataFolders {
  std::string gameFolder;  // absolute, ending in "/"
  std::string dataFolder;  // "Data/", or the command line's folder with "/" appended

  std::string DataPath() const { return gameFolder + dataFolder; }
  // The data folder as a name below the game folder: the command line's folder counts from the game
  // folder, whatever slashes lead it.
  std::string DataFolderBelowGame() const {
    return dataFolder.substr(std::min(dataFolder.find_first_not_of('/'), dataFolder.size()));
  }
  // The data folder without its last character ("Data").
  std::string DataFolderStem() const {
    return dataFolder.empty() ? std::string() : dataFolder.substr(0, dataFolder.size() - 1);
  }
};
