/*
 * Computes a variable operation in two steps: a calculation joins operands a and b into r, then an
 * assignment operator combines r with the target's old value c. Calculate pairs with Assign,
 * CalculateReal with AssignReal, and CalculateWrapping with AssignWrapping. The calculation has to
 * run first, because the first two may change b from 0 to 1 and the angle operator reads b
 * afterwards. Only the random calculation touches shared state, the random generator.
 */
#include "interpreter/variable_arithmetic.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "state/random.h"

namespace varop {

namespace {

constexpr double kPi = 3.1415926535;

int64_t Clamp(int64_t v) { return std::clamp<int64_t>(v, -kClamp, kClamp); }

// A result that fits in 32 bits as it is; one that cannot (-2,147,483,648 / -1, its absolute value) clamped.
int64_t Fit(int64_t v) { return v < INT32_MIN || v > INT32_MAX ? Clamp(v) : v; }

// Truncated toward zero and clamped, without leaving the range a conversion may take.
int64_t TruncClamp(double v) {
  // NaN must be caught first: it fails both range tests, and converting it to an integer is
  // undefined.
  if (std::isnan(v)) return 0;
  if (v >= double(kClamp)) return kClamp;
  if (v <= -double(kClamp)) return -kClamp;
  return int64_t(v);
}

// Keeps the low 32 bits: 2,147,483,648 becomes -2,147,483,648.
int32_t Wrap(int64_t v) { return int32_t(uint32_t(uint64_t(v))); }

}  // namespace

int32_t Angle(int32_t a, int32_t b) {
  // v is the negated angle, from -1800 to 1800, so 3600 - v is positive before the remainder. For
  // (0, 1), v is -900 and 4500 % 3600 gives 900.
  const int32_t v = int32_t(std::atan2(double(b), double(a)) / -kPi * 1800.0);
  return (3600 - v) % 3600;
}

// Truncation shows where a value falls just short: Sine(300) gives 499.
int32_t Sine(double tenths) { return int32_t(std::sin(tenths * kPi / 1800.0) * 1000.0); }
int32_t Cosine(double tenths) { return int32_t(std::cos(tenths * kPi / 1800.0) * 1000.0); }

int32_t RandomBetween(int32_t a, int32_t b) {
  uint32_t diff = uint32_t(a) - uint32_t(b);
  // A negative difference is turned round: for 3 and 8 it becomes 5, and draw % 6 gives 3 to 8. It
  // ends at 2^31 at most, so diff + 1 cannot wrap to 0.
  if (int32_t(diff) < 0) diff = 0u - diff;
  const uint32_t draw = uint32_t(NextRandom(RANDOM_NEXT, 0));
  return int32_t(uint32_t(std::min(a, b)) + draw % (diff + 1u));
}

int64_t Calculate(int32_t calc, int32_t a, int32_t& b) {
  switch (calc) {
    case CALC_ADD: return Clamp(int64_t{a} + b);
    case CALC_SUB: return Clamp(int64_t{a} - b);
    case CALC_MUL: return Clamp(int64_t{a} * b);
    // Dividing in 64 bits keeps -2,147,483,648 / -1 from overflowing.
    case CALC_DIV: if (b == 0) b = 1; return int64_t{a} / b;
    case CALC_MOD: if (b == 0) b = 1; return int64_t{a} % b;
    case CALC_AND: return a & b;
    case CALC_RANDOM: return RandomBetween(a, b);
    default: return 0;
  }
}

double CalculateReal(int32_t calc, int32_t a, int32_t& b) {
  switch (calc) {
    // Sums and differences are not clamped here: 2,000,000,000 twice passes on 4,000,000,000, and
    // AssignReal limits only the final value.
    case CALC_ADD: return double(a) + b;
    case CALC_SUB: return double(a) - b;
    case CALC_MUL: {
      const int64_t product = int64_t{a} * b;
      return product >= kClamp || product <= -kClamp ? double(Clamp(product)) : double(a) * b;
    }
    case CALC_DIV: if (b == 0) b = 1; return double(a) / b;
    case CALC_MOD: if (b == 0) b = 1; return double(int64_t{a} % b);
    case CALC_AND: return double(a & b);
    default: return 0.0;  // the random calculation draws nothing in real-number mode
  }
}

int32_t Assign(int32_t op, int32_t c, int64_t r, int32_t a, int32_t b) {
  int64_t v = c;
  switch (op) {
    case OP_SET: v = r; break;
    case OP_ADD: v = c + r; break;
    case OP_SUB: v = c - r; break;
    case OP_MUL: v = c * r; break;  // |r| <= 2^31, so the product fits
    case OP_DIV: v = c / (r == 0 ? 1 : r); break;
    case OP_MOD: v = c % (r == 0 ? 1 : r); break;
    case OP_MAX: v = std::max<int64_t>(c, r); break;
    case OP_MIN: v = std::min<int64_t>(c, r); break;
    case OP_ABS: v = r < 0 ? -r : r; break;
    case OP_ANGLE: return Angle(a, b);
    case OP_SIN: return Sine(double(r));
    case OP_COS: return Cosine(double(r));
    default: return c;
  }
  // Only sums, differences and products clamp; the calculations clamped theirs already.
  return int32_t(op == OP_ADD || op == OP_SUB || op == OP_MUL ? Clamp(v) : Fit(v));
}

int32_t AssignReal(int32_t op, int32_t c, double r, int32_t a, int32_t b) {
  double v = c;
  switch (op) {
    case OP_SET: v = r; break;
    case OP_ADD: v = c + r; break;
    case OP_SUB: v = c - r; break;
    case OP_MUL: {
      // Only the whole part of r is tested for reach; the product itself keeps the fraction. With
      // c = 3 and r = 0.5, reach is 0 and v is 1.5, stored as 1.
      const int64_t reach = TruncClamp(r) * int64_t{c};
      v = reach >= kClamp || reach <= -kClamp ? double(Clamp(reach)) : c * r;
      break;
    }
    case OP_DIV: v = c / (r == 0.0 ? 1.0 : r); break;
    case OP_MOD: {
      // The divisor is r cut to a whole number and then to 32 bits. Values outside the 64-bit
      // range and NaN become 0, hence divisor 1 and remainder 0. For c = 7 and r = 2.9 the result
      // is 7 % 2 = 1.
      int64_t k = Wrap(r >= 9.2e18 || r <= -9.2e18 || std::isnan(r) ? 0 : int64_t(r));
      v = double(int64_t{c} % (k == 0 ? 1 : k));
      break;
    }
    case OP_MAX: v = r > c ? r : c; break;
    case OP_MIN: v = r < c ? r : c; break;
    case OP_ABS: v = std::fabs(std::trunc(r)); break;
    case OP_ANGLE: return Angle(a, b);
    case OP_SIN: v = std::sin(r * kPi / 1800.0) * 1000.0; break;
    case OP_COS: v = std::cos(r * kPi / 1800.0) * 1000.0; break;
    default: return c;
  }
  // Unlike Assign, this clamps a plain set too.
  return int32_t(TruncClamp(v));
}

// Works on unsigned copies because signed overflow is undefined. b is passed by value, so a zero
// divisor stays 0 for a later angle.
int32_t CalculateWrapping(int32_t calc, int32_t a, int32_t b) {
  const uint32_t ua = uint32_t(a), ub = uint32_t(b);
  switch (calc) {
    case CALC_ADD: return int32_t(ua + ub);
    case CALC_SUB: return int32_t(ua - ub);
    case CALC_MUL: return int32_t(ua * ub);
    case CALC_DIV: return b == 0 ? a : Wrap(int64_t{a} / b);
    case CALC_MOD: return b == 0 ? 0 : int32_t(int64_t{a} % b);
    case CALC_AND: return a & b;
    case CALC_RANDOM: return RandomBetween(a, b);
    default: return 0;
  }
}

bool AssignWrapping(int32_t op, int32_t& target, int32_t r, int32_t a, int32_t b) {
  const uint32_t ut = uint32_t(target), ur = uint32_t(r);
  switch (op) {
    case OP_SET: target = r; break;
    case OP_ADD: target = int32_t(ut + ur); break;
    case OP_SUB: target = int32_t(ut - ur); break;
    case OP_MUL: target = int32_t(ut * ur); break;
    // Division by 0 keeps the target, while the remainder by 0 stores 0; both still return true.
    case OP_DIV: if (r != 0) target = Wrap(int64_t{target} / r); break;
    case OP_MOD: target = r == 0 ? 0 : int32_t(int64_t{target} % r); break;
    case OP_MAX: target = std::max(target, r); break;
    case OP_MIN: target = std::min(target, r); break;
    // -2,147,483,648 has no positive counterpart in 32 bits and stays as it is.
    case OP_ABS: target = int32_t(r < 0 ? 0u - ur : ur); break;
    case OP_ANGLE: target = Angle(a, b); break;
    case OP_SIN: target = Sine(double(r)); break;
    case OP_COS: target = Cosine(double(r)); break;
    default: return false;
  }
  return true;
}

}  // namespace varop
