// The HyperFile reader: any bytes are refused with a message or read into a container, and
// what was read survives being written and read again bit for bit.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/hyperfile.h"

namespace {

[[noreturn]] void Finding(const char* what) {
  std::fprintf(stderr, "hyperfile_fuzz: %s\n", what);
  std::abort();
}

// The identifier the file itself names, so a wrong identifier does not stop the body's read.
Int32 IdentOf(const uint8_t* data, size_t size) {
  if (size < host::kHyperFileHeaderBytes) return HYPERFILE_IDENT_TEMP;
  UInt32 v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<UInt32>(data[8 + i]) << (8 * i);
  return static_cast<Int32>(v);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  host::Host::Get().Install();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Int32 ident = IdentOf(data, size);
  BaseContainer read;
  read.SetInt32(7, 7);
  const BaseContainer before = read;
  std::string error;
  if (!host::DecodeHyperFile(data, size, ident, &read, &error)) {
    if (error.empty()) Finding("a refused file gave no message");
    if (read != before) Finding("a refused file changed the container");
    return 0;
  }
  // Written and read again, the container gives the same bytes: every value, id and order kept.
  std::vector<unsigned char> written;
  if (!host::EncodeHyperFile(ident, read, written, &error)) Finding("a container that was read cannot be written");
  BaseContainer again;
  if (!host::DecodeHyperFile(written.data(), written.size(), ident, &again, &error)) {
    Finding(("what was written cannot be read: " + error).c_str());
  }
  std::vector<unsigned char> rewritten;
  if (!host::EncodeHyperFile(ident, again, rewritten, &error)) Finding("the second read cannot be written");
  if (rewritten != written) Finding("a round trip changed the container");
  if (again.GetCount() != read.GetCount()) Finding("a round trip changed the number of entries");
  for (Int32 i = 0; i < read.GetCount(); ++i) {
    if (again.GetIndexId(i) != read.GetIndexId(i)) Finding("a round trip changed the order of entries");
  }
  return 0;
}
