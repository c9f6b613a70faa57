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
