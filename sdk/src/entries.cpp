// A container's entries: the first few inside it, the rest on the heap.
#include <algorithm>
#include <memory>

#include "hostsdk/container.h"

ContainerEntries::ContainerEntries(const ContainerEntries& b) {
  reserve(b.size_);
  for (const Entry& e : b) std::construct_at(data_ + size_++, e);
}

ContainerEntries& ContainerEntries::operator=(const ContainerEntries& b) {
  // b may live inside one of the entries this one drops: copy it first.
  if (this != &b) *this = ContainerEntries(b);
  return *this;
}

ContainerEntries& ContainerEntries::operator=(ContainerEntries&& b) noexcept {
  if (this != &b) {
    // b may live inside one of the entries this one drops: take it out first.
    ContainerEntries taken(std::move(b));
    clear();
    if (OnHeap()) ::operator delete(data_);
    data_ = Inline();
    capacity_ = kInline;
    Take(taken);
  }
  return *this;
}

ContainerEntries::~ContainerEntries() {
  clear();
  if (OnHeap()) ::operator delete(data_);
}

void ContainerEntries::Take(ContainerEntries& b) noexcept {
  if (b.OnHeap()) {
    data_ = b.data_;
    size_ = b.size_;
    capacity_ = b.capacity_;
    b.data_ = b.Inline();
    b.size_ = 0;
    b.capacity_ = kInline;
    return;
  }
  for (Entry& e : b) std::construct_at(data_ + size_++, e.first, std::move(e.second));
  b.clear();
}

void ContainerEntries::reserve(size_t n) {
  if (n <= capacity_) return;
  auto* grown = static_cast<Entry*>(::operator new(n * sizeof(Entry)));
  for (size_t k = 0; k < size_; ++k) {
    std::construct_at(grown + k, data_[k].first, std::move(data_[k].second));
    std::destroy_at(data_ + k);
  }
  if (OnHeap()) ::operator delete(data_);
  data_ = grown;
  capacity_ = n;
}

ContainerEntries::Entry& ContainerEntries::emplace_back(Int32 id, GeData&& v) {
  if (size_ == capacity_) reserve(2 * capacity_);
  return *std::construct_at(data_ + size_++, id, std::move(v));
}

void ContainerEntries::erase(Entry* at) {
  std::move(at + 1, end(), at);
  std::destroy_at(data_ + --size_);
}

void ContainerEntries::clear() {
  std::destroy(begin(), end());
  size_ = 0;
}
