// A module whose entry was built against another version of the host table: INIT refuses
// the table it is given, so the host must never start it. If it were started anyway it says
// so on the console.
#include "hostsdk/table.h"

#ifndef VC_BUILT_TABLE_VERSION
#error "VC_BUILT_TABLE_VERSION names the table version this entry was built against"
#endif

namespace {
const hostsdk::HostTable* g_table = nullptr;
}

extern "C" __attribute__((visibility("default"))) Int32 c4d_main(Int32 action, void* p1, void* /*p2*/,
                                                                 void* /*p3*/) noexcept {
  switch (action) {
    case hostsdk::C4DMAIN_INIT:
      g_table = static_cast<const hostsdk::HostTable*>(p1);
      return g_table != nullptr && g_table->version == VC_BUILT_TABLE_VERSION ? 1 : 0;
    case hostsdk::C4DMAIN_START:
      if (g_table != nullptr && g_table->ApplicationOutput != nullptr) g_table->ApplicationOutput("OldTable started");
      return 1;
    default:
      return 1;
  }
}
