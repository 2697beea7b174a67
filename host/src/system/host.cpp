// The host's state: the one Host, its faults and its reset.
#include "host/host.h"

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include <malloc.h>

#include "host/system.h"

namespace host {

// A configured folder wins, then HOME. An unset or empty HOME falls back to /tmp, giving
// /tmp/.vchost/prefs.
Filename Environment::PrefsFolder() const {
  if (prefsFolder.IsPopulated()) return prefsFolder;
  const char* home = std::getenv("HOME");
  const std::string base = home != nullptr && home[0] != '\0' ? home : "/tmp";
  return Filename(String(base + "/.vchost/prefs"));
}

Filename Environment::UserPluginsFolder() const { return PrefsFolder().GetDirectory() + "plugins"; }

// Small blocks that modules free are kept by size and handed out again (cleared, but for a curve's,
// which its constructor fills), so the short-lived curves and arrays of a step cost no malloc once
// the first few have been freed. Blocks are plain C allocator blocks sorted by their usable size
// (or by a size the caller vouches for), so one made by calloc anywhere (the sdk without a host
// makes its own) may be freed here and the other way round. The host runs modules on one
// thread. Under the address sanitizer every block goes back to the C allocator, which keeps a
// use after free visible.
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kKeepFreedBlocks = false;
#else
constexpr bool kKeepFreedBlocks = true;
#endif

constexpr size_t kGrain = 16;          // the C allocator's alignment; classes step by it
constexpr size_t kClasses = 33;        // usable sizes up to 512 bytes
constexpr size_t kKeptPerClass = 128;  // what a class keeps; more goes back to the C allocator

struct FreeBlock {
  FreeBlock* next;
};

// A trivial global: nothing to destroy at exit, and what it keeps stays reachable.
struct BlockPool {
  FreeBlock* head[kClasses];
  size_t kept[kClasses];
};
BlockPool g_pool;

// A kept block of class c, or null when the class keeps none.
void* TakeKept(size_t c) {
  if (!kKeepFreedBlocks || c >= kClasses || g_pool.head[c] == nullptr) return nullptr;
  FreeBlock* b = g_pool.head[c];
  g_pool.head[c] = b->next;
  --g_pool.kept[c];
  return b;
}

// Keeps p in class c, a class whose every block has at least c grains; false when it keeps enough.
bool Keep(void* p, size_t c) {
  if (!kKeepFreedBlocks || c == 0 || c >= kClasses || g_pool.kept[c] >= kKeptPerClass) return false;
  auto* b = static_cast<FreeBlock*>(p);
  b->next = g_pool.head[c];
  g_pool.head[c] = b;
  ++g_pool.kept[c];
  return true;
}

}  // namespace

void* AllocClear(size_t size) {
  if (Host::Get().faults.Hit(hostsdk::FaultKind::MEMORY)) return nullptr;
  const size_t n = size != 0 ? size : 1;
  // Every block of class c has at least c grains.
  const size_t c = (n + kGrain - 1) / kGrain;
  if (void* b = TakeKept(c)) return std::memset(b, 0, n);
  // A block of whole grains comes back to its own class: a request of 17 to 24 bytes would
  // otherwise get a block of usable size 24, which is kept in class 1 and never found in class 2.
  if (kKeepFreedBlocks && c < kClasses) return std::calloc(1, c * kGrain);
  return std::calloc(1, n);
}

void* AllocSplineBlock(size_t size) {
  Faults& f = Host::Get().faults;
  if (f.Hit(hostsdk::FaultKind::SPLINE) || f.Hit(hostsdk::FaultKind::MEMORY)) return nullptr;
  const size_t n = size != 0 ? size : 1;
  const size_t c = (n + kGrain - 1) / kGrain;
  if (void* b = TakeKept(c)) return b;
  if (kKeepFreedBlocks && c < kClasses) return std::malloc(c * kGrain);
  return std::malloc(n);
}

void Free(void* p) {
  if (p == nullptr) return;
  if (kKeepFreedBlocks && Keep(p, malloc_usable_size(p) / kGrain)) return;
  std::free(p);
}

void FreeSized(void* p, size_t size) {
  if (p == nullptr) return;
  // Whole grains name the class without asking the C allocator: the block holds at least that
  // many, whoever made it. Any other size may lie in the last grain's gap: ask.
  if (size % kGrain != 0) {
    Free(p);
    return;
  }
  if (!Keep(p, size / kGrain)) std::free(p);
}

// ---------------------------------------------------------------------------
// Faults.

void Faults::Arm(hostsdk::FaultKind kind, Int32 nth) {
  const auto k = static_cast<int>(kind);
  if (k < 0 || k >= static_cast<int>(hostsdk::FaultKind::COUNT)) return;
  // A count of zero or less disarms the fault.
  counters_[k].countdown = nth > 0 ? nth : 0;
}

Bool Faults::Pending(hostsdk::FaultKind kind) const {
  const auto k = static_cast<int>(kind);
  return k >= 0 && k < static_cast<int>(hostsdk::FaultKind::COUNT) && counters_[k].countdown > 0;
}

Bool Faults::ParameterReadFails(UInt64 uid, Int32 id) const {
  for (const ParamFault& f : paramReads_)
    if (f.id == id && (f.uid == 0 || f.uid == uid)) return true;
  return false;
}

Bool Faults::ParameterWriteFails(UInt64 uid, Int32 id) const {
  for (const ParamFault& f : paramWrites_)
    if (f.id == id && (f.uid == 0 || f.uid == uid)) return true;
  return false;
}

Bool Faults::DataInstanceFails(UInt64 uid) const {
  for (UInt64 f : dataInstances_)
    if (f == 0 || f == uid) return true;
  return false;
}

Bool Faults::FileOpenFails(const Filename& path) const {
  // An empty file name in the list matches every path.
  for (const Filename& f : fileOpens_)
    if (f.IsEmpty() || f == path) return true;
  return false;
}

Bool Faults::FileReadFails(const Filename& path) const {
  for (const Filename& f : fileReads_)
    if (f.IsEmpty() || f == path) return true;
  return false;
}

void Faults::Reset() {
  *this = Faults();
  containerReadsArmed = 0;
}

// ---------------------------------------------------------------------------
// Host.

void Host::Install() { hostsdk::SetTable(&Table()); }

// Drops the commands and tag plug-ins a module registered. Ids are gathered first and looked up
// again one by one, since a destructor that changes the map would invalidate a running iterator.
void Host::ForgetModule(const void* module) {
  // Ended one by one: a command's destructor may call back into the host.
  std::vector<Int32> ids;
  for (const auto& [id, p] : commandPlugins)
    if (p.module == module) ids.push_back(id);
  for (Int32 id : ids) {
    const auto it = commandPlugins.find(id);
    if (it == commandPlugins.end()) continue;
    CommandData* cd = it->second.data;
    // Erased before the destructor runs, so a call back into the host no longer finds the dying
    // command.
    commandPlugins.erase(it);
    if (cd != nullptr) BaseData::Destructor(cd);
  }
  for (auto it = tagPlugins.begin(); it != tagPlugins.end();)
    it = it->second.module == module ? tagPlugins.erase(it) : std::next(it);
}

void Host::Reset() {
  // Takes begin() afresh each round, so a destructor may add or remove commands without breaking
  // the loop.
  while (!commandPlugins.empty()) {
    const auto it = commandPlugins.begin();
    CommandData* cd = it->second.data;
    commandPlugins.erase(it);
    if (cd != nullptr) BaseData::Destructor(cd);
  }
  tagPlugins.clear();
  ForgetBitmaps();
  SaveWorldData();
  ForgetWorldData();
  // Faults, script and records are cleared only after the command destructors have run, so those
  // still see the old state.
  faults.Reset();
  script = UserScript();
  records = Records();
  currentModuleFolder = Filename();
  currentModule = nullptr;
}

}  // namespace host
