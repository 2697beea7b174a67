// The host's HyperFile: a tagged binary file of values, here containers.
//
// Bytes, little-endian:
//   "VCHF"  u16 format version (1)  u16 0  i32 identifier   then the values written
// A container is u32 count, then per entry i32 id, u8 type and the payload:
//   0 none | 1 Int32 i32 | 2 Int64 i64 | 3 Float f64 | 4 Vector 3 f64 | 5 Matrix 12 f64 (off, v1, v2, v3)
//   6 String u32 length + UTF-8 | 7 Filename as a string | 8 BaseTime i64 numerator, i64 denominator (> 0)
//   9 container (nested) | 10 PriorityData i32 mode, i32 priority, u8 camera dependent
//   11 SplineData u32 knots, per knot 9 f64 (position, left tangent, right tangent) and i32 flags
// Links are written as none: they cannot leave their document. A container's own id is not stored.
//
// Reading trusts nothing: every count and length is checked against the bytes left, nesting is
// limited to kHyperFileMaxDepth containers and a file to kHyperFileMaxBytes, and a wrong magic,
// version, reserved field or identifier, an unknown type, a bad time or a truncation is refused
// with a message. A refused read leaves the caller's container as it was.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "hostsdk/c4d.h"

namespace host {

constexpr UInt32 kHyperFileVersion = 1;
constexpr size_t kHyperFileMaxBytes = size_t{16} << 20;
constexpr Int32 kHyperFileMaxDepth = 64;  // the top container counts as one
constexpr size_t kHyperFileHeaderBytes = 12;

// The header and one container as file bytes; false (and *error) for a container nested too deeply.
Bool EncodeHyperFile(Int32 ident, const BaseContainer& bc, std::vector<unsigned char>& out,
                     std::string* error = nullptr);
// A whole file image holding exactly one container after the header (trailing bytes are refused).
Bool DecodeHyperFile(const unsigned char* data, size_t size, Int32 ident, BaseContainer* bc,
                     std::string* error = nullptr);

// One-container files. Writing goes to a temporary file beside the target that is renamed over
// it, so a failed write never destroys the previous file. Messages name the path.
Bool WriteHyperFile(const Filename& path, Int32 ident, const BaseContainer& bc, std::string* error = nullptr);
Bool ReadHyperFile(const Filename& path, Int32 ident, BaseContainer* bc, std::string* error = nullptr);
// A one-container file as the HyperFile the table hands out reads it: the header and the first
// container, the bytes after it left unread and counted in *trailing (without `trailing`, as
// ReadHyperFile, bytes after the container are refused).
Bool ReadHyperFileFront(const Filename& path, Int32 ident, BaseContainer* bc, size_t* trailing,
                        std::string* error = nullptr);

// The HyperFile the table hands out; null when the HYPERFILE fault is armed.
// Open fails for a missing or unreadable file, a header that does not match (identifier
// included), a missing target folder or an armed FailFileOpen. A failure is also shown as the
// host's own error dialog (an "error" DialogRecord holding the message) as FILEDIALOG asks:
// NONE never, ANY always, IGNOREOPEN for every failure but that of Open.
// A write is committed at Close (or Free); ReadContainer with flush replaces the container's
// entries, without it merges them, and fails for damaged bytes or an armed FailFileRead. After a
// failed read the file stays failed until closed.
HyperFile* NewHyperFile();
void DeleteHyperFile(HyperFile* hf);
// The last error of a host HyperFile (empty when none).
std::string HyperFileError(const HyperFile* hf);

}  // namespace host
