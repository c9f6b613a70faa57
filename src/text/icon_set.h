#pragma once
// The icons that "\i[n]" and "\iS[n]" draw inline: image handles and sizes by icon number 0-9999.

#include <string>
#include <vector>

constexpr int ICON_COUNT = 10000;

struct IconSet {
  std::vector<int> handles;  // by icon number; 0 = no icon
  std::vector<int> widths;   // ICON_COUNT entries
  std::vector<int> heights;  // ICON_COUNT entries

  // The handle of icon n, or 0 when it is missing.
  int Handle(int n) const { return n >= 0 && size_t(n) < handles.size() ? handles[size_t(n)] : 0; }
};

extern IconSet gIconSet;

// One icon file found: its number (-1 when the name carries none) and its name under the data folder.
struct IconEntry {
  int number = -1;
  std::string name;
};

// The entries of the list file's text: one name a line, carriage returns ignored, the number read from the
// characters after the first four.
std::vector<IconEntry> IconEntriesFromList(const std::string& text);
// The entries of the icon images in the folder `relative` below `gameFolder` (listed only where it stays
// inside the game folder): "icon???.png", then "icon????.png" numbered 1000 or more, as the folder search of
// the system the games are made on matches them ("?" also matches nothing before ".png").
std::vector<IconEntry> IconEntriesFromFolder(const std::string& gameFolder, const std::string& relative);

// Rebuilds gIconSet from "BasicData/EncodedIconList.xxxxx" of the data, else from the icon images of the
// data folder's "BasicData" folder. Clears the font cache first.
void LoadIconSet();
