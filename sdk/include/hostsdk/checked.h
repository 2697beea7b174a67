// Integer rules that plain C++ leaves undefined, made defined.
//
// The engine's jolt arithmetic relies on the host platform's integer behaviour:
// products wrap, a Float outside the Int32 range becomes the smallest Int32 and a
// remainder by -1 or 0 does not trap. These helpers give exactly that without
// undefined behaviour, so sanitizer runs stay clean.
#pragma once

#include "hostsdk/core.h"

namespace hostsdk {

// Truncates toward zero; NaN and values outside [INT32_MIN, INT32_MAX] give INT32_MIN.
Int32 FloatToInt32(Float v);

// Two's-complement wrapping arithmetic.
Int32 WrapMul(Int32 a, Int32 b);
Int32 WrapAdd(Int32 a, Int32 b);
Int32 WrapSub(Int32 a, Int32 b);

// Remainder with the sign of the dividend; 0 for a divisor of 0 or -1.
Int32 SafeRem(Int32 a, Int32 b);

}  // namespace hostsdk
