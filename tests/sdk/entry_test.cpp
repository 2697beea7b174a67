// The module entry as a module links it: this program supplies PluginStart, PluginMessage and PluginEnd.
#include <gtest/gtest.h>

#include <stdexcept>

#include "hostsdk/c4d.h"
#include "hostsdk/table.h"

// The meaning of the pointers depends on action: C4DMAIN_INIT takes a table and a folder String,
// C4DMAIN_MESSAGE reads an Int32 id through p1 and passes p2 on as the data.
extern "C" Int32 c4d_main(Int32 action, void* p1, void* p2, void* p3) noexcept;

namespace {
int g_starts = 0, g_ends = 0, g_messages = 0;
Int32 g_lastMessage = -1;
void* g_lastData = nullptr;
bool g_startAnswer = true;
bool g_throw = false;
}  // namespace

Bool PluginStart() {
  ++g_starts;
  if (g_throw) throw std::runtime_error("start failed");
  return g_startAnswer;
}
void PluginEnd() { ++g_ends; }
Bool PluginMessage(Int32 id, void* data) {
  ++g_messages;
  g_lastMessage = id;
  g_lastData = data;
  // An int does not derive from std::exception, so an entry that catches only std::exception would
  // let this one out.
  if (g_throw) throw 42;
  return id == C4DPL_INIT_SYS;
}

// One sequence: the entry keeps its state for the life of the module, as in a real host.
TEST(Entry, RefusesAMismatchedTableThenRunsTheProtocol) {
  // The entry keeps the address it is given, as the comparison with Table() below shows, so this
  // object must stay in place until SetTable(nullptr).
  hostsdk::HostTable table{};
  table.version = hostsdk::kTableVersion;
  table.size = sizeof(hostsdk::HostTable);
  const String folder("/plugins/VorbinCam");

  // Before a table is accepted nothing runs.
  EXPECT_EQ(c4d_main(hostsdk::C4DMAIN_START, nullptr, nullptr, nullptr), 0);
  Int32 msg = C4DPL_INIT_SYS;
  EXPECT_EQ(c4d_main(hostsdk::C4DMAIN_MESSAGE, &msg, nullptr, nullptr), 0);
  EXPECT_EQ(c4d_main(hostsdk::C4DMAIN_END, nullptr, nullptr, nullptr), 0);

  hostsdk::HostTable wrongVersion = table;
  wrongVersion.version = hostsdk::kTableVersion + 1;
  hostsdk::HostTable wrongSize = table;
  // The size of a table with one pointer entry fewer; the version still matches, so only the size
  // can get it refused.
  wrongSize.size = sizeof(hostsdk::HostTable) - sizeof(void*);
  for (hostsdk::HostTable* bad : {&wrongVersion, &wrongSize, static_cast<hostsdk::HostTable*>(nullptr)}) {
    EXPECT_EQ(c4d_main(hostsdk::C4DMAIN_INIT, bad, const_cast<String*>(&folder), nullptr), 0);
    EXPECT_EQ(hostsdk::Table(), nullptr);
    EXPECT_EQ(c4d_main(hostsdk::C4DMAIN_START, nullptr, nullptr, nullptr), 0);
  }
  // The counters only rise, so a zero sum proves that none of the three functions ran.
  EXPECT_EQ(g_starts + g_messages + g_ends, 0);
  EXPECT_TRUE(GeGetPluginPath().IsEmpty());

  // The right table is kept, with the module's folder.
  ASSERT_EQ(c4d_main(hostsdk::C4DMAIN_INIT, &table, const_cast<String*>(&folder), nullptr), 1);
  EXPECT_EQ(hostsdk::Table(), &table);
  EXPECT_EQ(GeGetPluginPath(), Filename("/plugins/VorbinCam"));

  EXPECT_EQ(c4d_main(hostsdk::C4DMAIN_START, nullptr, nullptr, nullptr), 1);
  g_startAnswer = false;
  EXPECT_EQ(c4d_main(hostsdk::C4DMAIN_START, nullptr, nullptr, nullptr), 0);
  // Both starts reached PluginStart; the second 0 is its own answer passed back.
  EXPECT_EQ(g_starts, 2);

  int payload = 0;
  msg = C4DPL_INIT_SYS;
  EXPECT_EQ(c4d_main(hostsdk::C4DMAIN_MESSAGE, &msg, &payload, nullptr), 1);
  EXPECT_EQ(g_lastMessage, C4DPL_INIT_SYS);
  EXPECT_EQ(g_lastData, &payload);
  msg = 77;
  EXPECT_EQ(c4d_main(hostsdk::C4DMAIN_MESSAGE, &msg, nullptr, nullptr), 0);
  EXPECT_EQ(c4d_main(hostsdk::C4DMAIN_MESSAGE, nullptr, nullptr, nullptr), 0);  // no message id
  // Only the ids C4DPL_INIT_SYS and 77 arrived; the call with a null id pointer was answered with
  // 0 before PluginMessage.
  EXPECT_EQ(g_messages, 2);

  EXPECT_EQ(c4d_main(99, nullptr, nullptr, nullptr), 0);

  // Exceptions never leave the entry.
  g_throw = true;
  EXPECT_EQ(c4d_main(hostsdk::C4DMAIN_START, nullptr, nullptr, nullptr), 0);
  msg = C4DPL_INIT_SYS;
  EXPECT_EQ(c4d_main(hostsdk::C4DMAIN_MESSAGE, &msg, nullptr, nullptr), 0);
  g_throw = false;

  EXPECT_EQ(c4d_main(hostsdk::C4DMAIN_END, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(g_ends, 1);
  // The table lives on this test's stack, so the global pointer must go before the test returns.
  hostsdk::SetTable(nullptr);
}
