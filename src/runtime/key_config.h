#pragma once
// The key configuration: which keyboard key and which pad button act as confirm, cancel and sub (slots 0, 1,
// 2 of Zere_System's keySlots and padSlots), read back as codes and shown by name.

#include <string>

class Zere_System;

// Stores a key code (100..355) or a pad code (301..320) into the slot of `system` (gSystem when null); another
// slot that already holds the value takes the slot's old one. A code out of range stores nothing and is
// reported in test play.
void AssignKeyConfig(int code, int slot, bool keyboard, Zere_System* system);

// The slot's key code, or its pad button as a pad code 301..320; 0 for a pad mask that is not one button
// or a slot outside 0..2.
int GetKeyConfigCode(int slot, bool keyboard, Zere_System* system);

// Display name of a slot of gSystem: the key's name, or the pad button's name; empty for a pad mask that is
// not one button or a slot outside 0..2.
std::string BuildKeyConfigName(int slot, bool keyboard);
