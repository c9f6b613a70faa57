#pragma once
// The key-code spaces of the event commands, the key configuration and the input state: a keyboard key is
// 100 + its scan code, a pad button 301..320 stands for the pad bit 0x10 << (code - 301).

#include <cstdint>

constexpr int32_t KEY_CODE_BASE = 100;
constexpr int32_t KEY_CODE_LAST = 355;
constexpr int32_t PAD_CODE_FIRST = 301;
constexpr int32_t PAD_CODE_LAST = 320;
constexpr uint32_t PAD_CODE_FIRST_BIT = 0x10;

inline bool IsKeyCode(int32_t code) { return code >= KEY_CODE_BASE && code <= KEY_CODE_LAST; }
inline bool IsPadCode(int32_t code) { return code >= PAD_CODE_FIRST && code <= PAD_CODE_LAST; }
inline uint32_t PadCodeBit(int32_t code) { return PAD_CODE_FIRST_BIT << (code - PAD_CODE_FIRST); }
