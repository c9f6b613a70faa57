/*
 * Defines the two global window pointers, both null at first, and gives each window method an
 * empty body, so calling one changes nothing.
 */
#include "text/message_windows.h"

Zere_MessageWindow* gMessageWindow = nullptr;
Zere_ChoiceWindow* gChoiceWindow = nullptr;

void Zere_MessageWindow::Update() {}
void Zere_MessageWindow::Draw() {}
void Zere_MessageWindow::Close() {}
void Zere_MessageWindow::LoadCursorImage() {}
void Zere_ChoiceWindow::Update() {}
void Zere_ChoiceWindow::Draw() {}
void Zere_ChoiceWindow::Close() {}
void Zere_ChoiceWindow::LoadImages() {}
void Zere_ChoiceWindow::FreeImages() {}
