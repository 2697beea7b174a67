// The module's one exported symbol. The host calls it with INIT (the table), START, MESSAGE
// and END; see table.h for the protocol. Nothing escapes: any exception answers 0.
#include "hostsdk/table.h"

namespace {
bool g_initialised = false;  // INIT accepted a table; START, MESSAGE and END do nothing before that
}  // namespace

extern "C" __attribute__((visibility("default"))) Int32 c4d_main(Int32 action, void* p1, void* p2, void* p3) noexcept {
  (void)p3;
  try {
    switch (action) {
      case hostsdk::C4DMAIN_INIT: {
        const auto* table = static_cast<const hostsdk::HostTable*>(p1);
        // A table of another version or layout would be read at the wrong offsets: refuse it.
        if (table == nullptr || table->version != hostsdk::kTableVersion || table->size != sizeof(hostsdk::HostTable)) {
          return 0;
        }
        const auto* folder = static_cast<const String*>(p2);
        hostsdk::SetTable(table);
        hostsdk::SetPluginPath(folder != nullptr ? Filename(*folder) : Filename());
        g_initialised = true;
        return 1;
      }
      case hostsdk::C4DMAIN_START:
        if (!g_initialised) return 0;
        return PluginStart() ? 1 : 0;
      case hostsdk::C4DMAIN_MESSAGE: {
        if (!g_initialised || p1 == nullptr) return 0;
        return PluginMessage(*static_cast<const Int32*>(p1), p2) ? 1 : 0;
      }
      case hostsdk::C4DMAIN_END:
        if (!g_initialised) return 0;
        PluginEnd();
        return 1;
      default:
        return 0;
    }
  } catch (...) {
    return 0;
  }
}
