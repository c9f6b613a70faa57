#pragma once
// The message window and the choice window of the play scene. Stand-ins until the text subsystem lands.

class Zere_MessageWindow {
 public:
  void Update();
  void Draw();
  void Close();
  void LoadCursorImage();
};

class Zere_ChoiceWindow {
 public:
  void Update();
  void Draw();
  void Close();
  void LoadImages();
  void FreeImages();
};

extern Zere_MessageWindow* gMessageWindow;
extern Zere_ChoiceWindow* gChoiceWindow;

// Default font for the interface language, the basic data's font names, the font cache flushed.
void SetupFonts();
// The icon set from the icon list or the icon images of the data folder.
void LoadIconSet();
