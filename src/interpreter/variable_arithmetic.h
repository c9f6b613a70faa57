#pragma once
// The arithmetic of the variable operation: calculations of two operands and the assignment operators,
// in integer mode (64-bit sums, differences and products clamped to +-2,000,000,000, every other result
// stored as it is), real-number mode (every result clamped) and the 32-bit wrapping form of prepared
// commands.

#include <cstdint>

namespace varop {

constexpr int64_t kClamp = 2000000000;
constexpr int32_t kSmallClamp = 999999;

enum Operator : int32_t {
  OP_SET = 0, OP_ADD, OP_SUB, OP_MUL, OP_DIV, OP_MOD, OP_MAX, OP_MIN, OP_ABS, OP_ANGLE, OP_SIN, OP_COS,
};
enum Calculation : int32_t { CALC_ADD = 0, CALC_SUB, CALC_MUL, CALC_DIV, CALC_MOD, CALC_AND, CALC_RANDOM };

// Operators above 11 store nothing.
constexpr bool Stores(int32_t op) { return op >= OP_SET && op <= OP_COS; }

// Integer mode. `b` becomes 1 when a division or remainder finds it 0 (the angle then sees 1). Only
// calculations 0-2 clamp; a quotient may be 2^31 (-2,147,483,648 / -1), which the assignment clamps.
int64_t Calculate(int32_t calc, int32_t a, int32_t& b);
// Real-number mode.
double CalculateReal(int32_t calc, int32_t a, int32_t& b);
// The new value of a target holding `c`; the result is inside the 32-bit range.
int32_t Assign(int32_t op, int32_t c, int64_t r, int32_t a, int32_t b);
int32_t AssignReal(int32_t op, int32_t c, double r, int32_t a, int32_t b);

// The prepared form: plain 32-bit arithmetic that wraps; a division by 0 gives a, a remainder 0.
int32_t CalculateWrapping(int32_t calc, int32_t a, int32_t b);
// Returns false when the operator stores nothing; `target` is left as it is for /= and %= by 0.
bool AssignWrapping(int32_t op, int32_t& target, int32_t r, int32_t a, int32_t b);

// Angle of the vector (a, b) in tenths of a degree, 0-3599, from the positive a axis toward b.
int32_t Angle(int32_t a, int32_t b);
// sin and cos of tenths of a degree, in thousandths, truncated.
int32_t Sine(double tenths);
int32_t Cosine(double tenths);

// The random calculation: min(a, b) + a draw modulo |a - b| + 1, the difference taken in 32 bits.
int32_t RandomBetween(int32_t a, int32_t b);

}  // namespace varop
