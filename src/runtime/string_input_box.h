#pragma once
// Draws the text input that an interpreter's innermost running call holds, at the configured box position
// in the text-input colours (system-database text colours 10, 11, 12) and font type of gSystem.

class Zere_Interpreter;

void DrawStringInputBox(const Zere_Interpreter& interpreter);
