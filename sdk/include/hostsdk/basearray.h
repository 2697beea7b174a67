// maxon::BaseArray and maxon::BaseSort.
//
// BaseArray grows through the host's allocator, so a test can make an append fail:
// a failed append leaves the array as it was and reports false. Elements are
// copy-constructed in place and destroyed in reverse order on Reset.
//
// BaseSort is an introsort whose loops are bounded by indices, with heap sort as
// the depth fallback: it ends and stays inside the array whatever LessThan answers.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

#include "hostsdk/core.h"

namespace hostsdk {
// The host's allocator (zero-filled memory, or null when the host refuses).
void* AllocClear(size_t size);
void Free(void* p);
}  // namespace hostsdk

namespace maxon {

using Int = std::ptrdiff_t;

template <typename T>
class BaseArray {
 public:
  BaseArray() = default;
  BaseArray(const BaseArray&) = delete;
  BaseArray& operator=(const BaseArray&) = delete;
  BaseArray(BaseArray&& b) noexcept : data_(b.data_), count_(b.count_), cap_(b.cap_) {
    b.data_ = nullptr;
    b.count_ = b.cap_ = 0;
  }
  ~BaseArray() { Reset(); }

  Int GetCount() const { return count_; }
  Bool IsEmpty() const { return count_ == 0; }
  T& operator[](Int i) { return data_[i]; }
  const T& operator[](Int i) const { return data_[i]; }
  T* GetFirst() { return data_; }
  const T* GetFirst() const { return data_; }
  T* begin() { return data_; }
  T* end() { return data_ + count_; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + count_; }

  // Appends a copy; false (array unchanged) when memory runs out.
  Bool Append(const T& v) {
    if (!Reserve(count_ + 1)) return false;
    new (data_ + count_) T(v);
    ++count_;
    return true;
  }
  // Appends n copies of v; false (array unchanged) when memory runs out.
  Bool Append(Int n, const T& v) {
    if (n <= 0) return true;
    if (!Reserve(count_ + n)) return false;
    for (Int i = 0; i < n; ++i) new (data_ + count_ + i) T(v);
    count_ += n;
    return true;
  }
  // Replaces the contents with copies of src's elements; false (empty) when memory runs out.
  Bool CopyFrom(const BaseArray& src) {
    if (&src == this) return true;
    Reset();
    if (!Reserve(src.count_)) return false;
    for (Int i = 0; i < src.count_; ++i) new (data_ + i) T(src.data_[i]);
    count_ = src.count_;
    return true;
  }
  // Exchanges the contents with b; never fails.
  void Swap(BaseArray& b) noexcept {
    std::swap(data_, b.data_);
    std::swap(count_, b.count_);
    std::swap(cap_, b.cap_);
  }
  // Destroys the elements (last first) and frees the memory.
  void Reset() {
    Flush();
    hostsdk::Free(data_);
    data_ = nullptr;
    cap_ = 0;
  }
  // Destroys the elements and keeps the memory.
  void Flush() {
    while (count_ > 0) data_[--count_].~T();
  }
  Bool Reserve(Int n) {
    if (n <= cap_) return true;
    Int cap = cap_ < 8 ? 8 : cap_;
    while (cap < n) cap *= 2;
    if (cap > static_cast<Int>(1) << 40) return false;
    T* nd = static_cast<T*>(hostsdk::AllocClear(static_cast<size_t>(cap) * sizeof(T)));
    if (nd == nullptr) return false;
    for (Int i = 0; i < count_; ++i) {
      new (nd + i) T(std::move(data_[i]));
      data_[i].~T();
    }
    hostsdk::Free(data_);
    data_ = nd;
    cap_ = cap;
    return true;
  }

 private:
  T* data_ = nullptr;
  Int count_ = 0;
  Int cap_ = 0;
};

// Sorts with the static SORTCLASS::LessThan(a, b).
template <typename SORTCLASS>
class BaseSort {
 public:
  template <typename ARRAY>
  void Sort(ARRAY& arr) const {
    if (arr.GetCount() > 1) Sort(arr.GetFirst(), arr.GetCount());
  }
  template <typename T>
  void Sort(T* a, Int n) const {
    if (n < 2) return;
    // Elements that are dear to move (a preset entry carries its whole container) are sorted as
    // pointers and then moved once each into place: the same comparisons in the same order, so
    // the same order results, with n moves instead of n log n. Without memory for the pointers
    // they are sorted where they are.
    if constexpr (!std::is_trivially_copyable_v<T>) {
      if (SortByPointer(a, n)) return;
    }
    Int depth = 0;
    for (Int m = n; m > 1; m >>= 1) depth += 2;
    Intro(a, 0, n, depth);
  }

 private:
  template <typename T>
  struct ByPointer {
    static Bool LessThan(const T* x, const T* y) { return SORTCLASS::LessThan(*x, *y); }
  };

  template <typename T>
  static Bool SortByPointer(T* a, Int n) {
    const T** p = new (std::nothrow) const T*[static_cast<size_t>(n)];
    if (p == nullptr) return false;
    for (Int k = 0; k < n; ++k) p[k] = a + k;
    BaseSort<ByPointer<T>>().Sort(p, n);
    // Position k takes the element at p[k]: follow each cycle of the permutation with one element
    // held aside, marking a position done by pointing it at itself.
    for (Int k = 0; k < n; ++k) {
      if (p[k] == a + k) continue;
      T held = std::move(a[k]);
      Int j = k;
      while (p[j] != a + k) {
        const Int from = p[j] - a;
        a[j] = std::move(a[from]);
        p[j] = a + j;
        j = from;
      }
      a[j] = std::move(held);
      p[j] = a + j;
    }
    delete[] p;
    return true;
  }

  template <typename T>
  static Bool Less(const T& x, const T& y) {
    return SORTCLASS::LessThan(x, y);
  }

  template <typename T>
  static void Insertion(T* a, Int lo, Int hi) {
    for (Int i = lo + 1; i < hi; ++i) {
      for (Int j = i; j > lo && Less(a[j], a[j - 1]); --j) std::swap(a[j], a[j - 1]);
    }
  }
  template <typename T>
  static void SiftDown(T* a, Int lo, Int root, Int n) {
    for (;;) {
      Int child = 2 * root + 1;
      if (child >= n) return;
      if (child + 1 < n && Less(a[lo + child], a[lo + child + 1])) ++child;
      if (!Less(a[lo + root], a[lo + child])) return;
      std::swap(a[lo + root], a[lo + child]);
      root = child;
    }
  }
  template <typename T>
  static void Heap(T* a, Int lo, Int hi) {
    Int n = hi - lo;
    for (Int i = n / 2 - 1; i >= 0; --i) SiftDown(a, lo, i, n);
    for (Int end = n - 1; end > 0; --end) {
      std::swap(a[lo], a[lo + end]);
      SiftDown(a, lo, 0, end);
    }
  }
  template <typename T>
  static void Intro(T* a, Int lo, Int hi, Int depth) {
    while (hi - lo > 16) {
      if (depth-- <= 0) {
        Heap(a, lo, hi);
        return;
      }
      // Median of three moved to lo; Hoare partition with index bounds on both scans.
      Int mid = lo + (hi - lo) / 2;
      if (Less(a[mid], a[lo])) std::swap(a[mid], a[lo]);
      if (Less(a[hi - 1], a[lo])) std::swap(a[hi - 1], a[lo]);
      if (Less(a[hi - 1], a[mid])) std::swap(a[hi - 1], a[mid]);
      std::swap(a[lo], a[mid]);
      T pivot = a[lo];
      Int i = lo, j = hi;
      for (;;) {
        do {
          ++i;
        } while (i < hi - 1 && Less(a[i], pivot));
        do {
          --j;
        } while (j > lo && Less(pivot, a[j]));
        if (i >= j) break;
        std::swap(a[i], a[j]);
      }
      std::swap(a[lo], a[j]);
      // Recurse into the smaller side; the larger one loops.
      if (j - lo < hi - j - 1) {
        Intro(a, lo, j, depth);
        lo = j + 1;
      } else {
        Intro(a, j + 1, hi, depth);
        hi = j;
      }
    }
    Insertion(a, lo, hi);
  }
};

}  // namespace maxon
