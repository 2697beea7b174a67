// HyperFile bytes: encoding and checked decoding of containers, and the host's HyperFile object.
#include "host/hyperfile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/host.h"

namespace host {
namespace {

// These values are the type byte of each stored entry: EncodeContainer writes them and
// DecodeContainer switches on them. Renumbering one would make existing files decode as another
// type, so a new type needs a new number and a case on both sides.
enum : unsigned char {
  T_NONE = 0,
  T_INT32 = 1,
  T_INT64 = 2,
  T_FLOAT = 3,
  T_VECTOR = 4,
  T_MATRIX = 5,
  T_STRING = 6,
  T_FILENAME = 7,
  T_TIME = 8,
  T_CONTAINER = 9,
  T_PRIORITY = 10,
  T_SPLINE = 11,
};

// The first four bytes of the data, compared one by one, so the byte order of the machine plays no
// part.
constexpr unsigned char kMagic[4] = {'V', 'C', 'H', 'F'};
// The smallest entry is a T_NONE, which has no payload. Dividing the bytes left by this gives the
// most entries that can follow: 23 bytes hold at most 4.
constexpr size_t kEntryMinBytes = 5;  // i32 id + u8 type
// Three vectors of three 8-byte floats and the 4-byte flags make 76 bytes. It has to match what
// the spline case of EncodeContainer writes per knot.
constexpr size_t kKnotBytes = 9 * 8 + 4;
// The most entries a container's room is made for before they are read. The count is checked
// against the bytes left, but a nested container's bytes count for every level above it too, so
// without a bound a small damaged file could ask for room at each of its levels; a larger
// container grows as it is read.
constexpr UInt32 kReservedEntriesMax = 1024;

std::string IdentText(Int32 ident) {
  std::string s = "'";
  for (int shift = 24; shift >= 0; shift -= 8) {
    const auto c = static_cast<unsigned char>(static_cast<UInt32>(ident) >> shift);
    s += (c >= 32 && c < 127) ? static_cast<char>(c) : '?';
  }
  return s + "' (" + std::to_string(ident) + ")";
}

// Appends values to a buffer the caller owns and must keep alive. It has no failure state:
// whatever cannot be stored is refused in EncodeContainer before it gets here.
class Writer {
 public:
  explicit Writer(std::vector<unsigned char>& out) : out_(out) {}
  void U8(unsigned char v) { out_.push_back(v); }
  void U16(UInt32 v) { Bytes(v, 2); }
  void U32(UInt32 v) { Bytes(v, 4); }
  void I32(Int32 v) { Bytes(static_cast<UInt32>(v), 4); }
  void I64(Int64 v) { Bytes(static_cast<UInt64>(v), 8); }
  // The bit pattern is copied, not converted, so every value comes back exactly, negative zero and
  // NaN included. This relies on Float being 8 bytes wide.
  void F64(Float v) {
    UInt64 bits;
    std::memcpy(&bits, &v, sizeof bits);
    Bytes(bits, 8);
  }
  void Vec(const Vector& v) {
    F64(v.x);
    F64(v.y);
    F64(v.z);
  }
  // The length counts UTF-8 bytes, not characters, and no terminator follows, so a NUL inside the
  // text survives the round trip.
  void Text(const std::string& s) {
    U32(static_cast<UInt32>(s.size()));
    out_.insert(out_.end(), s.begin(), s.end());
  }

 private:
  // Low byte first, whatever the machine: 0x0102 with n = 2 is written as 02 01. Reader::Bytes
  // puts them together in the same order.
  void Bytes(UInt64 v, int n) {
    for (int i = 0; i < n; ++i) out_.push_back(static_cast<unsigned char>(v >> (8 * i)));
  }
  std::vector<unsigned char>& out_;
};

// Bounds-checked reads; the first failure sticks and carries the message.
class Reader {
 public:
  // pos may not exceed size: Left subtracts the two as unsigned numbers and would wrap to a huge
  // count.
  Reader(const unsigned char* data, size_t size, size_t pos) : data_(data), size_(size), pos_(pos) {}
  size_t Left() const { return size_ - pos_; }
  size_t Pos() const { return pos_; }
  Bool Failed() const { return !error_.empty(); }
  const std::string& Error() const { return error_; }
  void Fail(const std::string& what) {
    if (error_.empty()) error_ = what;
  }
  // Compares n with what is left instead of adding it to pos_, so a huge n cannot wrap around.
  // After a first failure it refuses everything, which keeps later reads from moving on.
  Bool Need(size_t n, const char* what) {
    if (Failed()) return false;
    if (n <= Left()) return true;
    Fail(std::string("truncated: ") + what + " at byte " + std::to_string(pos_) + " needs " + std::to_string(n) +
         " bytes, " + std::to_string(Left()) + " left");
    return false;
  }
  // On failure this gives 0 and leaves pos_ where it was. A 0 may also be real data, so callers
  // have to ask Failed before they rely on a value. n may be at most 8.
  UInt64 Bytes(int n, const char* what) {
    if (!Need(static_cast<size_t>(n), what)) return 0;
    UInt64 v = 0;
    for (int i = 0; i < n; ++i) v |= static_cast<UInt64>(data_[pos_ + static_cast<size_t>(i)]) << (8 * i);
    pos_ += static_cast<size_t>(n);
    return v;
  }
  unsigned char U8(const char* what) { return static_cast<unsigned char>(Bytes(1, what)); }
  UInt32 U16(const char* what) { return static_cast<UInt32>(Bytes(2, what)); }
  UInt32 U32(const char* what) { return static_cast<UInt32>(Bytes(4, what)); }
  // The step through UInt32 keeps the sign: FF FF FF FF is read as 4294967295 and becomes -1.
  Int32 I32(const char* what) { return static_cast<Int32>(static_cast<UInt32>(Bytes(4, what))); }
  Int64 I64(const char* what) { return static_cast<Int64>(Bytes(8, what)); }
  Float F64(const char* what) {
    const UInt64 bits = Bytes(8, what);
    Float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }
  Vector Vec(const char* what) {
    // Separate variables fix the order of the reads. As arguments of the Vector call they could be
    // evaluated in any order and swap the coordinates.
    const Float x = F64(what), y = F64(what), z = F64(what);
    return Vector(x, y, z);
  }
  // The length is checked before the string is made, so a damaged length cannot ask for gigabytes.
  // The message names the byte where the length field starts, which is why start is taken before
  // U32 moves on.
  std::string Text(const char* what) {
    const size_t start = pos_;
    const UInt32 n = U32(what);
    if (Failed()) return {};
    if (n > Left()) {
      Fail(std::string("truncated or oversized ") + what + " at byte " + std::to_string(start) + ": length " +
           std::to_string(n) + " exceeds the " + std::to_string(Left()) + " bytes left");
      return {};
    }
    std::string s(reinterpret_cast<const char*>(data_ + pos_), n);
    pos_ += n;
    return s;
  }

 private:
  const unsigned char* data_;
  size_t size_;
  size_t pos_;
  std::string error_;
};

// Writes the entry count, then for each entry its id, its type byte and the payload, calling
// itself for nested containers. On false the buffer holds a half-written container, and the caller
// has to drop it: WriteContainer cuts back to its mark, EncodeHyperFile discards its local buffer.
Bool EncodeContainer(Writer& w, const BaseContainer& bc, Int32 depth, std::string& error) {
  // Callers start at depth 1, so exactly kHyperFileMaxDepth levels pass. DecodeContainer applies
  // the same limit; a looser one here would produce files that cannot be read back.
  if (depth > kHyperFileMaxDepth) {
    error = "containers nested deeper than " + std::to_string(kHyperFileMaxDepth);
    return false;
  }
  const Int32 count = bc.GetCount();
  w.U32(static_cast<UInt32>(count));
  for (Int32 i = 0; i < count; ++i) {
    Int32 id = 0;
    const GeData* d = nullptr;
    // The count is already in the buffer, so an unreadable entry cannot be skipped: the reader
    // would take the bytes that follow for the missing entry.
    if (!bc.GetIndex(i, &id, &d) || d == nullptr) {
      error = "container entry " + std::to_string(i) + " cannot be read";
      return false;
    }
    w.I32(id);
    switch (d->GetType()) {
      // Both keep their id and their place in the count, and are read back as an empty GeData.
      case DA_NIL:
      case DA_ALIASLINK:  // a link cannot leave its document
        w.U8(T_NONE);
        break;
      case DA_LONG:
        w.U8(T_INT32);
        w.I32(d->GetInt32());
        break;
      case DA_LLONG:
        w.U8(T_INT64);
        w.I64(d->GetInt64());
        break;
      case DA_REAL:
        w.U8(T_FLOAT);
        w.F64(d->GetFloat());
        break;
      case DA_VECTOR:
        w.U8(T_VECTOR);
        w.Vec(d->GetVector());
        break;
      case DA_MATRIX: {
        const Matrix m = d->GetMatrix();
        // Offset first, then the three axes, 96 bytes in all. The decoder assigns them in this
        // same order.
        w.U8(T_MATRIX);
        w.Vec(m.off);
        w.Vec(m.sqmat_v1);
        w.Vec(m.sqmat_v2);
        w.Vec(m.sqmat_v3);
        break;
      }
      case DA_STRING:
        w.U8(T_STRING);
        w.Text(d->GetString().GetUtf8());
        break;
      case DA_FILENAME:
        w.U8(T_FILENAME);
        w.Text(d->GetFilename().GetString().GetUtf8());
        break;
      case DA_TIME: {
        const BaseTime t = d->GetTime();
        w.U8(T_TIME);
        w.I64(t.GetNumerator());
        w.I64(t.GetDenominator());
        break;
      }
      case DA_CONTAINER: {
        const BaseContainer* sub = d->GetContainerPtr();
        w.U8(T_CONTAINER);
        // A missing sub-container is written as an empty one, since the type byte promises a count
        // after it.
        if (!EncodeContainer(w, sub != nullptr ? *sub : BaseContainer(), depth + 1, error)) return false;
        break;
      }
      case CUSTOMDATATYPE_PRIORITY: {
        const auto* p = static_cast<const PriorityData*>(d->GetCustomDataType(CUSTOMDATATYPE_PRIORITY));
        // Without a value the defaults are written, so the payload is 9 bytes in either case: two
        // Int32 and one byte.
        const PriorityData pd = p != nullptr ? *p : PriorityData();
        w.U8(T_PRIORITY);
        w.I32(pd.GetPriorityValue(PRIORITYVALUE_MODE).GetInt32());
        w.I32(pd.GetPriorityValue(PRIORITYVALUE_PRIORITY).GetInt32());
        w.U8(pd.GetPriorityValue(PRIORITYVALUE_CAMERADEPENDENT).GetBool() ? 1 : 0);
        break;
      }
      case CUSTOMDATATYPE_SPLINE: {
        const auto* s = static_cast<const SplineData*>(d->GetCustomDataType(CUSTOMDATATYPE_SPLINE));
        // A null spline is stored as one with no knots.
        const Int32 knots = s != nullptr ? s->GetKnotCount() : 0;
        w.U8(T_SPLINE);
        w.U32(static_cast<UInt32>(knots));
        for (Int32 k = 0; k < knots; ++k) {
          const CustomSplineKnot* knot = s->GetKnot(k);
          w.Vec(knot->vPos);
          w.Vec(knot->vTangentLeft);
          w.Vec(knot->vTangentRight);
          w.I32(knot->lFlagsSettings);
        }
        break;
      }
      // An unsupported type fails the whole container, so a value is not lost silently on saving.
      default:
        error = "entry " + std::to_string(id) + " holds a value of type " + std::to_string(d->GetType()) +
                " that a file cannot hold";
        return false;
    }
  }
  return true;
}

// Reads what EncodeContainer writes, in the same order. On false, out may already hold some
// entries, so the outermost callers decode into a local container and hand it over only after
// success.
Bool DecodeContainer(Reader& r, BaseContainer& out, Int32 depth) {
  // Nesting costs a damaged file only a few bytes per level; the limit keeps it from driving the
  // recursion until the stack runs out.
  if (depth > kHyperFileMaxDepth) {
    r.Fail("containers nested deeper than " + std::to_string(kHyperFileMaxDepth) + " at byte " +
           std::to_string(r.Pos()));
    return false;
  }
  const size_t countAt = r.Pos();
  const UInt32 count = r.U32("container count");
  if (r.Failed()) return false;
  // Rejects an impossible count before any room is made. With 40 bytes left at most 40 / 5 = 8
  // entries fit, so a count of 100 fails here. The division also avoids a product that could
  // overflow.
  if (count > r.Left() / kEntryMinBytes) {
    r.Fail("truncated or oversized container at byte " + std::to_string(countAt) + ": " + std::to_string(count) +
           " entries cannot fit in the " + std::to_string(r.Left()) + " bytes left");
    return false;
  }
  // The cap also keeps the cast to Int32 in range for any count.
  out.Reserve(static_cast<Int32>(std::min(count, kReservedEntriesMax)));
  // The plain number cases store their value without asking Failed first. If the data ran short,
  // that value is made from zeros, the loop condition stops the loop and the final return reports
  // the failure.
  for (UInt32 i = 0; i < count && !r.Failed(); ++i) {
    const Int32 id = r.I32("entry id");
    const size_t typeAt = r.Pos();
    const unsigned char type = r.U8("entry type");
    if (r.Failed()) return false;
    switch (type) {
      case T_NONE:
        out.SetData(id, GeData());
        break;
      case T_INT32: {
        const Int32 v = r.I32("Int32");
        out.SetData(id, GeData(v));
        break;
      }
      case T_INT64: {
        const Int64 v = r.I64("Int64");
        out.SetData(id, GeData(v));
        break;
      }
      case T_FLOAT: {
        const Float v = r.F64("Float");
        out.SetData(id, GeData(v));
        break;
      }
      case T_VECTOR: {
        const Vector v = r.Vec("Vector");
        out.SetData(id, GeData(v));
        break;
      }
      case T_MATRIX: {
        // The size of all twelve floats is checked at once, so the reads below cannot fail halfway
        // and the message names the need of the whole matrix.
        if (!r.Need(12 * 8, "Matrix")) return false;
        Matrix m;
        m.off = r.Vec("Matrix");
        m.sqmat_v1 = r.Vec("Matrix");
        m.sqmat_v2 = r.Vec("Matrix");
        m.sqmat_v3 = r.Vec("Matrix");
        out.SetData(id, GeData(m));
        break;
      }
      case T_STRING: {
        const std::string s = r.Text("String");
        if (r.Failed()) return false;
        out.SetData(id, GeData(String(s)));
        break;
      }
      case T_FILENAME: {
        const std::string s = r.Text("Filename");
        if (r.Failed()) return false;
        out.SetData(id, GeData(Filename(String(s))));
        break;
      }
      case T_TIME: {
        const Int64 num = r.I64("BaseTime");
        const Int64 den = r.I64("BaseTime");
        if (r.Failed()) return false;
        // A written time is a reduced fraction with a positive denominator; anything else is damage.
        if (den <= 0 || num == INT64_MIN) {
          r.Fail("bad time " + std::to_string(num) + "/" + std::to_string(den) + " at byte " + std::to_string(typeAt));
          return false;
        }
        out.SetData(id, GeData(BaseTime::FromFraction(num, den)));
        break;
      }
      case T_CONTAINER: {
        // Read straight into the entry: a sub-container built apart and then stored would be
        // copied once per level above it.
        out.SetContainer(id, BaseContainer());
        BaseContainer* sub = out.GetContainerInstance(id);
        if (sub == nullptr || !DecodeContainer(r, *sub, depth + 1)) return false;
        break;
      }
      case T_PRIORITY: {
        const Int32 mode = r.I32("PriorityData");
        const Int32 priority = r.I32("PriorityData");
        const unsigned char camera = r.U8("PriorityData");
        if (r.Failed()) return false;
        PriorityData pd;
        pd.SetPriorityValue(PRIORITYVALUE_MODE, GeData(mode));
        pd.SetPriorityValue(PRIORITYVALUE_PRIORITY, GeData(priority));
        // The writer stores 1 or 0, but any byte other than 0 is read as true.
        pd.SetPriorityValue(PRIORITYVALUE_CAMERADEPENDENT, GeData(camera != 0));
        out.SetData(id, GeData(CUSTOMDATATYPE_PRIORITY, pd));
        break;
      }
      case T_SPLINE: {
        const size_t knotsAt = r.Pos();
        const UInt32 knots = r.U32("SplineData knot count");
        if (r.Failed()) return false;
        // Checked before the vector is sized, as the count comes straight from the data: 152 bytes
        // left hold two knots, so a count of 3 is refused. It also keeps the size small enough for
        // the Int32 cast below.
        if (knots > r.Left() / kKnotBytes) {
          r.Fail("truncated or oversized spline at byte " + std::to_string(knotsAt) + ": " + std::to_string(knots) +
                 " knots cannot fit in the " + std::to_string(r.Left()) + " bytes left");
          return false;
        }
        std::vector<CustomSplineKnot> read(knots);
        for (CustomSplineKnot& knot : read) {
          knot.vPos = r.Vec("SplineData knot");
          knot.vTangentLeft = r.Vec("SplineData knot");
          knot.vTangentRight = r.Vec("SplineData knot");
          knot.lFlagsSettings = r.I32("SplineData knot");
          if (r.Failed()) return false;
        }
        SplineData sd;
        sd.InsertKnots(read.data(), static_cast<Int32>(read.size()));
        out.SetData(id, GeData(CUSTOMDATATYPE_SPLINE, sd));
        break;
      }
      // The length of an unknown payload is not stored, so there is no way to skip it and go on
      // with the next entry.
      default:
        r.Fail("unknown value type " + std::to_string(type) + " at byte " + std::to_string(typeAt));
        return false;
    }
  }
  return !r.Failed();
}

// Lays down 12 bytes: magic, version, a reserved zero and the identifier. CheckHeader reads the
// same fields in the same order.
void WriteHeader(Writer& w, Int32 ident) {
  for (unsigned char c : kMagic) w.U8(c);
  w.U16(kHyperFileVersion);
  w.U16(0);
  w.I32(ident);
}

// On success the reader stands at the count of the first container. The size is tested first, so
// the fields are read without a check after each one.
Bool CheckHeader(Reader& r, Int32 ident) {
  if (r.Left() < kHyperFileHeaderBytes) {
    r.Fail("truncated: " + std::to_string(r.Left()) + " bytes cannot hold the " +
           std::to_string(kHyperFileHeaderBytes) + "-byte header");
    return false;
  }
  unsigned char magic[4];
  for (unsigned char& c : magic) c = r.U8("magic");
  if (std::memcmp(magic, kMagic, sizeof magic) != 0) {
    r.Fail("not a HyperFile (wrong magic)");
    return false;
  }
  const UInt32 version = r.U16("version");
  const UInt32 reserved = r.U16("reserved");
  if (version != kHyperFileVersion || reserved != 0) {
    r.Fail("unsupported format version " + std::to_string(version) + "." + std::to_string(reserved));
    return false;
  }
  const Int32 found = r.I32("identifier");
  if (found != ident) {
    r.Fail("identifier " + IdentText(found) + " where " + IdentText(ident) + " was expected");
    return false;
  }
  return true;
}

// For messages: a NUL shows as "\0".
std::string PathText(const Filename& f) {
  std::string p = f.GetString().GetUtf8();
  // The search goes on behind the two characters just put in: a NUL at index 1 becomes indexes 1
  // and 2, and the next search starts at 3.
  for (size_t i = p.find('\0'); i != std::string::npos; i = p.find('\0', i + 2)) p.replace(i, 1, "\\0");
  return p;
}

// The system would cut a name at a NUL and act on another file.
Bool HasNul(const std::string& p) { return p.find('\0') != std::string::npos; }
Bool HasNul(const Filename& f) { return HasNul(f.GetString().GetUtf8()); }

// Reads a whole file of at most kHyperFileMaxBytes. The file is looked up once: its kind and size
// come from the opened file, so a listing of thousands of presets walks each path one time.
Bool ReadFileBytes(const Filename& path, std::vector<unsigned char>& out, std::string& error) {
  // The raw text, not PathText: that one replaces NULs, and the test below would find none.
  const std::string p = path.GetString().GetUtf8();
  if (HasNul(p)) {
    error = PathText(path) + ": a file name may not hold a NUL character";
    return false;
  }
  // Without blocking: a FIFO or a device in a preset folder must not wait for a writer.
  const int fd = p.empty() ? -1 : open(p.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // An empty name is tested before errno, because no open was tried for it and errno would be
    // left from some earlier call.
    error = p + (p.empty() || errno == ENOENT || errno == ENOTDIR
                     ? std::string(": no such file")
                     : ": cannot be opened: " + std::string(std::strerror(errno)));
    return false;
  }
  struct stat st {};
  // A folder can be opened for reading too, so the test for a regular file is what turns it away.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    error = p + ": no such file";
    return false;
  }
  const auto size = static_cast<std::uintmax_t>(st.st_size);
  if (size > kHyperFileMaxBytes) {
    close(fd);
    error = p + ": " + std::to_string(size) + " bytes is larger than the 16 MiB a HyperFile may hold";
    return false;
  }
  // One byte more than the file holds: a file that grew while read still may not pass the limit,
  // and a read that ends short at the file's size is its end, without a second read to find it.
  const size_t want = static_cast<size_t>(size) + 1;
  out.assign(want, 0);
  size_t got = 0;
  // For a file of 100 bytes, 101 are asked for. 100 back ends the loop at once; 101 means it grew;
  // 60 and then 0 means it shrank, and both end as a mismatch below. An empty file asks for one
  // byte, gets 0 and passes.
  while (got < want) {
    const ssize_t r = read(fd, out.data() + got, want - got);
    // A signal may interrupt a read before it delivers anything; the same read is tried again.
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    got += static_cast<size_t>(r);
    if (got == size) break;  // short of the byte asked beyond the size: the file's end
  }
  close(fd);
  if (got != size) {
    error = p + ": changed while being read";
    return false;
  }
  // Drops the spare byte, so the size of out is the size of the file.
  out.resize(static_cast<size_t>(size));
  return true;
}

// Writes through a temporary file beside the target, renamed over it at the end.
Bool CommitFileBytes(const Filename& path, const std::vector<unsigned char>& bytes, std::string& error) {
  const std::string p = PathText(path);
  // Asked of the name itself, since in p a NUL has already become visible text. Past this test p
  // is the real path and may be used for the file calls.
  if (HasNul(path)) {
    error = p + ": a file name may not hold a NUL character";
    return false;
  }
  if (bytes.size() > kHyperFileMaxBytes) {
    error = p + ": " + std::to_string(bytes.size()) + " bytes is larger than the 16 MiB a HyperFile may hold";
    return false;
  }
  const std::filesystem::path target(p);
  // The same folder means the same file system, which a rename needs. A target a.dat is written as
  // .a.dat.vchf-tmp first.
  const std::filesystem::path temp = target.parent_path() / ("." + target.filename().string() + ".vchf-tmp");
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (f == nullptr) {
    error = p + ": cannot be written: " + std::strerror(errno);
    return false;
  }
  const size_t put = bytes.empty() ? 0 : std::fwrite(bytes.data(), 1, bytes.size(), f);
  // Closing flushes what stdio still buffers, so a full disk may show only here. The result counts
  // as much as that of fwrite.
  const bool closed = std::fclose(f) == 0;
  std::error_code ec;
  if (put != bytes.size() || !closed) {
    error = p + ": write failed";
    std::filesystem::remove(temp, ec);
    return false;
  }
  // Until this step the old target is untouched; any failure up to here removes the temporary file
  // and leaves the old content in place.
  std::filesystem::rename(temp, target, ec);
  if (ec) {
    error = p + ": " + ec.message();
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

// Works on a buffer in memory, not on the open file. For reading, Open loads the whole file and
// each ReadContainer moves pos_ on; for writing, containers gather in bytes_ and reach the disk in
// Close. The first failed read or write sets failed_, which refuses the rest until the next Open.
class HyperFileImpl final : public HyperFile {
 public:
  // Deleting an object still open for writing commits its data just as Close does, but the result
  // is lost to the caller.
  ~HyperFileImpl() override { Close(); }

  // Fails without touching the running session if one is open. A failed open leaves the mode
  // CLOSED, so the same object may be opened again.
  Bool Open(Int32 ident, const Filename& name, FILEOPEN mode, FILEDIALOG dialogs) override {
    if (mode_ != Mode::CLOSED) {
      error_ = PathText(name) + ": the HyperFile is already open";
      return false;
    }
    error_.clear();
    failed_ = false;
    bytes_.clear();
    dialogs_ = dialogs;
    const Bool opened = OpenFile(ident, name, mode);
    // A failed open is shown only for ANY, while later read, write and close errors are shown for
    // every setting but NONE.
    if (!opened && dialogs_ == FILEDIALOG::ANY) ShowError();
    return opened;
  }

  // Returns true only if the object was open and nothing failed since Open, so a second call
  // returns false. After a failed write nothing is committed, and the target file keeps its old
  // content.
  Bool Close() override {
    Bool ok = !failed_;
    if (mode_ != Mode::CLOSED && ok && Host::Get().faults.FileCloseFails(path_)) {
      error_ = PathText(path_) + ": cannot be closed (fault)";
      ok = false;
      ShowError();
    }
    if (mode_ == Mode::WRITE && ok) {
      ok = CommitFileBytes(path_, bytes_, error_);
      if (!ok) ShowError();
    }
    const Bool wasOpen = mode_ != Mode::CLOSED;
    mode_ = Mode::CLOSED;
    bytes_.clear();
    // Clearing alone would keep the memory of what may be a 16 MiB buffer for as long as the
    // object lives.
    bytes_.shrink_to_fit();
    pos_ = 0;
    return wasOpen && ok;
  }

  // May be called several times; each container is appended behind the last, and ReadContainer
  // returns them in that order.
  Bool WriteContainer(const BaseContainer& bc) override {
    if (mode_ != Mode::WRITE || failed_) return false;
    if (Host::Get().faults.FileWriteFails(path_)) {
      error_ = PathText(path_) + ": cannot be written (fault)";
      failed_ = true;
      ShowError();
      return false;
    }
    // The buffer already holds the header and any earlier containers, so a failed encoding is cut
    // back to this point instead of clearing everything.
    const size_t mark = bytes_.size();
    Writer w(bytes_);
    std::string why;
    if (!EncodeContainer(w, bc, 1, why)) {
      bytes_.resize(mark);
      error_ = PathText(path_) + ": " + why;
      failed_ = true;
      ShowError();
      return false;
    }
    return true;
  }

  // Reads the next container of the file. With flush it replaces the content of bc, otherwise it
  // is merged into it. On any failure bc stays as it was, because decoding goes into a local
  // container.
  Bool ReadContainer(BaseContainer* bc, Bool flush) override {
    if (mode_ != Mode::READ || failed_ || bc == nullptr) return false;
    if (Host::Get().faults.FileReadFails(path_)) {
      error_ = PathText(path_) + ": cannot be read (fault)";
      failed_ = true;
      ShowError();
      return false;
    }
    Reader r(bytes_.data(), bytes_.size(), pos_);
    BaseContainer read;
    if (!DecodeContainer(r, read, 1)) {
      error_ = PathText(path_) + ": " + r.Error();
      failed_ = true;
      ShowError();
      return false;
    }
    pos_ = r.Pos();
    if (flush) {
      // The file stores no id for an outermost container, so the caller's is saved across the move
      // and put back.
      const Int32 id = bc->GetId();
      *bc = std::move(read);
      bc->SetId(id);
    } else {
      bc->MergeContainer(read);
    }
    return true;
  }

  const std::string& Error() const { return error_; }

 private:
  enum class Mode { CLOSED, READ, WRITE };

  // The host's own error dialog for a file error the caller did not ask to be spared.
  void ShowError() const {
    if (dialogs_ == FILEDIALOG::NONE) return;
    Host::Get().records.dialogs.push_back({"error", String(error_), true, String()});
  }

  // Sets mode_ and path_ only once everything has passed, which is what keeps a failed open
  // CLOSED. Opening for writing creates nothing on disk.
  Bool OpenFile(Int32 ident, const Filename& name, FILEOPEN mode) {
    if (Host::Get().faults.FileOpenFails(name)) {
      error_ = PathText(name) + ": cannot be opened (fault)";
      return false;
    }
    if (HasNul(name)) {
      error_ = PathText(name) + ": a file name may not hold a NUL character";
      return false;
    }
    if (mode == FILEOPEN::WRITE) {
      std::error_code ec;
      const std::filesystem::path parent = std::filesystem::path(PathText(name)).parent_path();
      // Checked now, so a bad target is reported at Open and not after all the data has been
      // written to the buffer. A bare name such as a.dat has an empty parent path and is refused
      // too.
      if (name.IsEmpty() || !std::filesystem::is_directory(parent, ec) ||
          std::filesystem::is_directory(PathText(name), ec)) {
        error_ = PathText(name) + ": cannot be written (no such folder)";
        return false;
      }
      Writer w(bytes_);
      WriteHeader(w, ident);
      path_ = name;
      mode_ = Mode::WRITE;
      return true;
    }
    if (mode != FILEOPEN::READ) {
      error_ = PathText(name) + ": unknown open mode";
      return false;
    }
    if (!ReadFileBytes(name, bytes_, error_)) return false;
    Reader r(bytes_.data(), bytes_.size(), 0);
    if (!CheckHeader(r, ident)) {
      error_ = PathText(name) + ": " + r.Error();
      bytes_.clear();
      return false;
    }
    pos_ = r.Pos();
    path_ = name;
    mode_ = Mode::READ;
    return true;
  }

  Mode mode_ = Mode::CLOSED;
  Filename path_;
  std::vector<unsigned char> bytes_;
  size_t pos_ = 0;
  Bool failed_ = false;
  FILEDIALOG dialogs_ = FILEDIALOG::NONE;
  // Survives Close, so HyperFileError can still be asked why closing failed; the next Open that is
  // not refused as already open clears it.
  std::string error_;
};

}  // namespace

// out is replaced only on success, and error, which may be null, is set only on failure.
Bool EncodeHyperFile(Int32 ident, const BaseContainer& bc, std::vector<unsigned char>& out, std::string* error) {
  std::vector<unsigned char> bytes;
  Writer w(bytes);
  WriteHeader(w, ident);
  std::string why;
  if (!EncodeContainer(w, bc, 1, why)) {
    if (error != nullptr) *error = why;
    return false;
  }
  out = std::move(bytes);
  return true;
}

namespace {

// The header and the first container; with `trailing` null the container must end the data.
Bool DecodeFront(const unsigned char* data, size_t size, Int32 ident, BaseContainer* bc, size_t* trailing,
                 std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error != nullptr) *error = why;
    return false;
  };
  if (bc == nullptr) return fail("no container to read into");
  if (data == nullptr && size != 0) return fail("no data");
  if (size > kHyperFileMaxBytes) return fail("larger than the 16 MiB a HyperFile may hold");
  Reader r(data, size, 0);
  // A local container again, so damaged data leaves bc unchanged.
  BaseContainer read;
  if (!CheckHeader(r, ident) || !DecodeContainer(r, read, 1)) return fail(r.Error());
  if (trailing != nullptr) {
    *trailing = r.Left();
  } else if (r.Left() != 0) {
    return fail(std::to_string(r.Left()) + " unexpected bytes after the container");
  }
  const Int32 id = bc->GetId();
  *bc = std::move(read);
  bc->SetId(id);
  return true;
}

}  // namespace

Bool DecodeHyperFile(const unsigned char* data, size_t size, Int32 ident, BaseContainer* bc, std::string* error) {
  return DecodeFront(data, size, ident, bc, nullptr, error);
}

Bool WriteHyperFile(const Filename& path, Int32 ident, const BaseContainer& bc, std::string* error) {
  std::vector<unsigned char> bytes;
  std::string why;
  if (!EncodeHyperFile(ident, bc, bytes, &why)) {
    if (error != nullptr) *error = PathText(path) + ": " + why;
    return false;
  }
  // The messages of CommitFileBytes already start with the path, those of the encoder do not;
  // hence the prefix only above.
  if (!CommitFileBytes(path, bytes, why)) {
    if (error != nullptr) *error = why;
    return false;
  }
  return true;
}

Bool ReadHyperFile(const Filename& path, Int32 ident, BaseContainer* bc, std::string* error) {
  return ReadHyperFileFront(path, ident, bc, nullptr, error);
}

// On success trailing receives the number of bytes behind the first container, which lets a caller
// accept files holding more than one. With null, extra bytes are an error, and ReadHyperFile
// relies on that.
Bool ReadHyperFileFront(const Filename& path, Int32 ident, BaseContainer* bc, size_t* trailing, std::string* error) {
  std::vector<unsigned char> bytes;
  std::string why;
  if (!ReadFileBytes(path, bytes, why)) {
    if (error != nullptr) *error = why;
    return false;
  }
  if (!DecodeFront(bytes.data(), bytes.size(), ident, bc, trailing, &why)) {
    if (error != nullptr) *error = PathText(path) + ": " + why;
    return false;
  }
  return true;
}

// Null on an armed fault or when memory runs out, so callers have to check. The object is released
// with DeleteHyperFile.
HyperFile* NewHyperFile() {
  if (Host::Get().faults.Hit(hostsdk::FaultKind::HYPERFILE)) return nullptr;
  return new (std::nothrow) HyperFileImpl();
}

// hf has to come from NewHyperFile, as the cast is not checked. Null is allowed.
void DeleteHyperFile(HyperFile* hf) { delete static_cast<HyperFileImpl*>(hf); }

std::string HyperFileError(const HyperFile* hf) {
  return hf != nullptr ? static_cast<const HyperFileImpl*>(hf)->Error() : std::string();
}

}  // namespace host
