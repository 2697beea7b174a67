#include "hostsdk/checked.h"

#include <climits>

namespace hostsdk {

Int32 FloatToInt32(Float v) {
  // The negated comparison also catches NaN; the bounds are the first values that no longer truncate into range.
  if (!(v > -2147483649.0 && v < 2147483648.0)) return INT32_MIN;
  return static_cast<Int32>(v);
}

// Unsigned arithmetic wraps by definition; converting back to Int32 is modular since C++20.
Int32 WrapMul(Int32 a, Int32 b) { return static_cast<Int32>(static_cast<UInt32>(a) * static_cast<UInt32>(b)); }
Int32 WrapAdd(Int32 a, Int32 b) { return static_cast<Int32>(static_cast<UInt32>(a) + static_cast<UInt32>(b)); }
Int32 WrapSub(Int32 a, Int32 b) { return static_cast<Int32>(static_cast<UInt32>(a) - static_cast<UInt32>(b)); }

Int32 SafeRem(Int32 a, Int32 b) {
  // x % -1 is 0 mathematically but traps for INT32_MIN; x % 0 is undefined.
  if (b == 0 || b == -1) return 0;
  return a % b;
}

}  // namespace hostsdk
