// HyperFile: the byte format, round trips, and the refusal of damaged files.
//
// The files under tests/data/hyperfile are written by make_files.py there, independently of
// the C++ encoder, so the encoder is checked against the documented bytes as well.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "host/hyperfile.h"
#include "system_fixture.h"

namespace {

using host::Host;

// Tests the HyperFile format at three levels: encoding and decoding bytes in memory, reading and
// writing a path directly, and the sdk's HyperFile object through Open, a container read or write,
// and Close. ValidContainer is the shared reference for good data, while Sentinel fills the target
// before a read that should fail, so that a partly decoded result shows as a difference. Bad input
// comes from data files, from altered copies of the valid file, or from images built byte by byte.
// The rule checked throughout is that a refused read leaves the container, and a refused write the
// earlier file, as it was.
const std::string kData = std::string(VC_TEST_DATA) + "/hyperfile/";

// Unsigned bytes, to compare directly with the encoder's output. A file that cannot be opened
// gives an empty vector, not an error, so a caller that loops over the result should check its
// size first.
std::vector<unsigned char> Bytes(const std::string& path) {
  const std::string s = ReadText(path);
  return std::vector<unsigned char>(s.begin(), s.end());
}

// The container valid.vchf holds, in its order.
BaseContainer ValidContainer() {
  BaseContainer inner;
  inner.SetString(-1, "deep");
  BaseContainer nested;
  nested.SetInt32(1, 1);
  nested.SetContainer(2, inner);
  PriorityData pd;
  pd.SetPriorityValue(PRIORITYVALUE_MODE, GeData(Int32{1}));
  pd.SetPriorityValue(PRIORITYVALUE_PRIORITY, GeData(Int32{5}));
  pd.SetPriorityValue(PRIORITYVALUE_CAMERADEPENDENT, GeData(true));
  SplineData sd;
  // Each knot pointer is used up before the next InsertKnot, so none is held while the spline
  // changes. The two knots differ in flags and tangents, which would expose swapped knots or
  // fields.
  CustomSplineKnot* k0 = sd.GetKnot(sd.InsertKnot(0.0, 0.0, 0));
  k0->vTangentLeft = Vector(-0.1, 0, 0);
  k0->vTangentRight = Vector(0.3, 0.1, 0);
  CustomSplineKnot* k1 = sd.GetKnot(sd.InsertKnot(1.0, 1.0, 2));
  k1->vTangentLeft = Vector(-0.3, -0.1, 0);
  k1->vTangentRight = Vector(0.1, 0, 0);

  // The order of these calls is part of the reference: the encoder test compares whole bytes and
  // others compare the sequence of ids. A change here has to be matched in valid.vchf.
  BaseContainer bc;
  // The last two characters take two and three bytes in UTF-8, so a length counted in characters
  // would not fit the stored text.
  bc.SetString(1002, "Calm handheld \u00e4\u2192");
  bc.SetFloat(1040651, 1.015);
  bc.SetBool(100, false);
  bc.SetBool(-6000, true);
  bc.SetInt32(6000, -7);
  // Needs more than 32 bits, so a value cut to Int32 on the way would show.
  bc.SetInt64(6002, -(Int64{1} << 40));
  // 1e300 is beyond the range of a 32-bit float, so the components have to be kept in double
  // precision.
  bc.SetVector(6003, Vector(0.5, -2.25, 1e300));
  bc.SetMatrix(6004, Matrix(Vector(1, 2, 3), Vector(0, 0, 1), Vector(0, 1, 0), Vector(-1, 0, 0)));
  bc.SetFilename(6005, Filename("/presets/User/00_calm"));
  bc.SetTime(6006, BaseTime(7, 30));
  bc.SetContainer(6007, nested);
  bc.SetData(6008, GeData(CUSTOMDATATYPE_PRIORITY, pd));
  bc.SetData(6009, GeData(CUSTOMDATATYPE_SPLINE, sd));
  // An entry without a value still has an id and a place in the order. The next entry uses the
  // same number with a minus sign, so losing the sign would make the two collide.
  bc.SetData(6010, GeData());
  bc.SetBool(-6010, true);
  return bc;
}

// Walks by index and not by id, so the result shows the order in which the entries are kept.
std::vector<Int32> Ids(const BaseContainer& bc) {
  std::vector<Int32> ids;
  for (Int32 i = 0; i < bc.GetCount(); ++i) ids.push_back(bc.GetIndexId(i));
  return ids;
}

// Neither id occurs at the top level of ValidContainer, so a merge keeps both entries and a flush
// visibly removes them.
BaseContainer Sentinel() {
  BaseContainer bc;
  bc.SetString(1, "keep me");
  bc.SetInt32(-2, 2);
  return bc;
}

// A round trip would still pass if encoder and decoder shared the same mistake; a comparison with
// fixed bytes does not.
TEST_F(SystemTest, EncoderWritesTheDocumentedBytes) {
  std::vector<unsigned char> bytes;
  ASSERT_TRUE(host::EncodeHyperFile(HYPERFILE_IDENT_TEMP, ValidContainer(), bytes));
  EXPECT_EQ(bytes, Bytes(kData + "valid.vchf"));
}

TEST_F(SystemTest, ValidFileDecodesToEveryValueType) {
  BaseContainer read;
  std::string error;
  ASSERT_TRUE(host::ReadHyperFile(Filename(String(kData + "valid.vchf")), HYPERFILE_IDENT_TEMP, &read, &error))
      << error;
  const BaseContainer expected = ValidContainer();
  EXPECT_EQ(read, expected);
  EXPECT_EQ(Ids(read), Ids(expected));  // insertion order and negative keys kept
  EXPECT_EQ(read.GetContainer(6007).GetContainer(2).GetString(-1), String("deep"));
  EXPECT_EQ(read.GetTime(6006), BaseTime(7, 30));
}

TEST_F(SystemTest, HyperFileRoundTripThroughTheSdk) {
  BaseContainer bc = ValidContainer();
  BaseObject* op = BaseObject::Alloc(Onull);
  ASSERT_NE(op, nullptr);
  bc.SetLink(6068, op);  // links cannot leave the document: they come back as none
  {
    AutoAlloc<HyperFile> hf;
    ASSERT_NE(hf, nullptr);
    ASSERT_TRUE(hf->Open(HYPERFILE_IDENT_TEMP, Path("preset"), FILEOPEN::WRITE, FILEDIALOG::IGNOREOPEN));
    EXPECT_TRUE(hf->WriteContainer(bc));
    EXPECT_TRUE(hf->Close());
  }
  // The object is gone before the file is read back, so the link cannot find its target again.
  BaseObject::Free(op);
  AutoAlloc<HyperFile> hf;
  ASSERT_TRUE(hf->Open(HYPERFILE_IDENT_TEMP, Path("preset"), FILEOPEN::READ, FILEDIALOG::IGNOREOPEN));
  // Starts with entries of its own: reading with flush set to true has to remove them, or the
  // comparison below fails.
  BaseContainer read = Sentinel();
  ASSERT_TRUE(hf->ReadContainer(&read, true));
  EXPECT_TRUE(hf->Close());
  BaseContainer expected = ValidContainer();
  // The link keeps its id and its last place but comes back without a value, so the list of ids
  // still matches.
  expected.SetData(6068, GeData());
  EXPECT_EQ(read, expected);
  EXPECT_EQ(Ids(read), Ids(expected));
}

TEST_F(SystemTest, ReadWithoutFlushMerges) {
  ASSERT_TRUE(host::WriteHyperFile(Path("f"), HYPERFILE_IDENT_TEMP, ValidContainer()));
  AutoAlloc<HyperFile> hf;
  ASSERT_TRUE(hf->Open(HYPERFILE_IDENT_TEMP, Path("f"), FILEOPEN::READ, FILEDIALOG::NONE));
  BaseContainer read = Sentinel();
  ASSERT_TRUE(hf->ReadContainer(&read, false));
  EXPECT_EQ(read.GetString(1), String("keep me"));
  EXPECT_EQ(read.GetInt32(6000), -7);
  // One container was written: a second read finds nothing and changes nothing.
  BaseContainer again = Sentinel();
  // Flush is requested here, yet a read that finds nothing must not empty the container first.
  EXPECT_FALSE(hf->ReadContainer(&again, true));
  EXPECT_EQ(again, Sentinel());
}

struct BadFile {
  const char* file;
  const char* message;  // part of the error
};

// Joins the temporary folder and host setup of SystemTest with one BadFile per run.
class BadHyperFile : public SystemTest, public testing::WithParamInterface<BadFile> {};

TEST_P(BadHyperFile, IsRefusedAndLeavesTheContainerAlone) {
  const std::string path = kData + GetParam().file;
  BaseContainer bc = Sentinel();
  std::string error;
  EXPECT_FALSE(host::ReadHyperFile(Filename(String(path)), HYPERFILE_IDENT_TEMP, &bc, &error));
  // Checking the reason, and not just the refusal, catches a file that is turned away by a
  // different check than the one it was made for.
  EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
  EXPECT_NE(error.find(path), std::string::npos) << error;
  EXPECT_EQ(bc, Sentinel());

  // The same through the sdk's HyperFile: Open or ReadContainer refuses it.
  AutoAlloc<HyperFile> hf;
  ASSERT_NE(hf, nullptr);
  // Either step may refuse, depending on where the damage lies, so a failed Open already counts as
  // a pass. The container still holds the sentinel from the direct read above.
  if (hf->Open(HYPERFILE_IDENT_TEMP, Filename(String(path)), FILEOPEN::READ, FILEDIALOG::IGNOREOPEN)) {
    const bool read = hf->ReadContainer(&bc, true);
    // A trailing byte is allowed to a stream; everything else is refused.
    if (std::string(GetParam().file) != "trailing_bytes.vchf") {
      EXPECT_FALSE(read);
      EXPECT_EQ(bc, Sentinel());
    }
  }
}

// Each row pairs a file with a piece of text that its error must contain. Version and reserved
// number are reported together, so a wrong reserved number appears as "version 1.1", while a wrong
// version appears as "version 2".
INSTANTIATE_TEST_SUITE_P(
    Files, BadHyperFile,
    testing::Values(BadFile{"wrong_magic.vchf", "wrong magic"}, BadFile{"wrong_version.vchf", "version 2"},
                    BadFile{"wrong_reserved.vchf", "version 1.1"}, BadFile{"wrong_ident.vchf", "identifier 'wrld'"},
                    BadFile{"unknown_type.vchf", "unknown value type 99"},
                    BadFile{"oversized_string.vchf", "oversized String"},
                    BadFile{"oversized_count.vchf", "oversized container"},
                    BadFile{"oversized_spline.vchf", "oversized spline"}, BadFile{"bad_time.vchf", "bad time 1/0"},
                    BadFile{"too_deep.vchf", "nested deeper than 64"},
                    BadFile{"trailing_bytes.vchf", "unexpected bytes"}, BadFile{"missing.vchf", "no such file"}),
    [](const testing::TestParamInfo<BadFile>& p) {
      // GoogleTest accepts only letters, digits and underscores in a parameter name, so the text
      // from the dot on is cut: "bad_time.vchf" becomes "bad_time". The names must also stay
      // unique.
      std::string name = p.param.file;
      return name.substr(0, name.find('.'));
    });

TEST_F(SystemTest, EveryTruncationIsRefused) {
  const std::vector<unsigned char> valid = Bytes(kData + "valid.vchf");
  // Without this a missing data file would give zero bytes, and the loop below would pass without
  // testing anything. It also ensures that some cuts fall after the header.
  ASSERT_GT(valid.size(), host::kHyperFileHeaderBytes);
  // Runs from no bytes at all to one byte short of the whole, so cuts fall inside the header, the
  // counts and the values.
  for (size_t n = 0; n < valid.size(); ++n) {
    BaseContainer bc = Sentinel();
    std::string error;
    // The buffer stays whole and only the stated length shrinks, so the decoder has to go by the
    // length; bytes beyond it would look perfectly valid.
    EXPECT_FALSE(host::DecodeHyperFile(valid.data(), n, HYPERFILE_IDENT_TEMP, &bc, &error)) << n << " bytes";
    EXPECT_NE(error.find("truncated"), std::string::npos) << n << " bytes: " << error;
    EXPECT_EQ(bc, Sentinel()) << n << " bytes";
  }
  // One file on disk through Open and ReadContainer as well.
  WriteText(Str("cut"), std::string(valid.begin(), valid.begin() + static_cast<long>(valid.size() / 2)));
  AutoAlloc<HyperFile> hf;
  // Half the file still includes the whole header, so Open accepts it and the damage is found only
  // by the container read.
  ASSERT_TRUE(hf->Open(HYPERFILE_IDENT_TEMP, Path("cut"), FILEOPEN::READ, FILEDIALOG::NONE));
  BaseContainer bc = Sentinel();
  EXPECT_FALSE(hf->ReadContainer(&bc, true));
  EXPECT_EQ(bc, Sentinel());
  // Close repeats the failure of the earlier read, so a caller that checks only Close still learns
  // of it.
  EXPECT_FALSE(hf->Close());
}

TEST_F(SystemTest, DamagedBytesNeverCrashTheReader) {
  // Every byte of a valid file set to 0x00, 0xFF and flipped: refused or read, never out of bounds.
  const std::vector<unsigned char> valid = Bytes(kData + "valid.vchf");
  for (size_t i = 0; i < valid.size(); ++i) {
    for (int variant = 0; variant < 3; ++variant) {
      std::vector<unsigned char> bytes = valid;
      // A byte 0x01, for example, becomes 0x00, 0xFF and 0x81 in turn.
      bytes[i] = variant == 0 ? 0x00 : variant == 1 ? 0xFF : static_cast<unsigned char>(bytes[i] ^ 0x80);
      BaseContainer bc = Sentinel();
      std::string error;
      // Success is allowed, because a changed byte inside a number can still be a valid value, and
      // a byte that was already 0x00 stays the same in the first variant. Only a refusal has to
      // give a reason and leave the container alone.
      if (!host::DecodeHyperFile(bytes.data(), bytes.size(), HYPERFILE_IDENT_TEMP, &bc, &error)) {
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(bc, Sentinel()) << "byte " << i;
      }
    }
  }
}

TEST_F(SystemTest, NestingLimitHoldsBothWays) {
  BaseContainer deep;
  std::string error;
  ASSERT_TRUE(host::ReadHyperFile(Filename(String(kData + "deep_64.vchf")), HYPERFILE_IDENT_TEMP, &deep, &error))
      << error;
  std::vector<unsigned char> bytes;
  // What can be read at the limit can also be written at the limit; the wrapper below adds the one
  // level too many.
  EXPECT_TRUE(host::EncodeHyperFile(HYPERFILE_IDENT_TEMP, deep, bytes));
  BaseContainer deeper;
  deeper.SetContainer(1, deep);  // 65 levels cannot be written, so they are never read
  EXPECT_FALSE(host::EncodeHyperFile(HYPERFILE_IDENT_TEMP, deeper, bytes, &error));
  EXPECT_NE(error.find("deeper than 64"), std::string::npos) << error;
}

// File images built by hand, for inputs the encoder never writes (knots out of order).
class ImageBuilder {
 public:
  // Writes the twelve header bytes, so that each image starts in a form the decoder accepts and a
  // test adds only the contents.
  ImageBuilder() {
    Raw("VCHF");
    U32(1);  // version 1, reserved 0
    U32(static_cast<UInt32>(HYPERFILE_IDENT_TEMP));
  }
  ImageBuilder& U32(UInt32 v) {
    // Lowest byte first, whatever the machine's own order: 0x01020304 is stored as 04 03 02 01.
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<unsigned char>(v >> (8 * i)));
    return *this;
  }
  ImageBuilder& U8(unsigned char v) {
    bytes.push_back(v);
    return *this;
  }
  ImageBuilder& F64(Float v) {
    UInt64 bits;
    // Copies the bit pattern, since a cast would convert the number instead. 1.0 is
    // 0x3FF0000000000000 and is stored as six zero bytes, then F0 and 3F.
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<unsigned char>(bits >> (8 * i)));
    return *this;
  }
  ImageBuilder& Raw(const std::string& s) {
    bytes.insert(bytes.end(), s.begin(), s.end());
    return *this;
  }
  // A container of one entry, id 1, of the given type; its payload follows.
  ImageBuilder& OneEntry(unsigned char type) { return U32(1).U32(1).U8(type); }

  std::vector<unsigned char> bytes;
};

// Type codes as they stand in the file, one byte between an entry's id and its payload. They are
// spelled out here because these images bypass the encoder.
constexpr unsigned char kTypeString = 6, kTypeContainer = 9, kTypeSpline = 11;

// Three knots get x = 0, 1, 2 when rising and 3, 2, 1 when falling. Both images have the same
// size, so only the order of the knots differs.
std::vector<unsigned char> SplineImage(Int32 knots, bool falling) {
  ImageBuilder b;
  b.OneEntry(kTypeSpline).U32(static_cast<UInt32>(knots));
  for (Int32 i = 0; i < knots; ++i) {
    const Float x = falling ? knots - i : i;
    // Nine numbers and one integer, 76 bytes per knot. The integer in the flags field is the
    // knot's place in the file, which lets the test trace where a sorted knot came from.
    b.F64(x).F64(-x).F64(0).F64(-1).F64(0).F64(0).F64(1).F64(0).F64(0).U32(static_cast<UInt32>(i));
  }
  return b.bytes;
}

// Writes depth - 1 containers around the one that holds the string, so depth 1 is flat. Each extra
// level costs 9 bytes: 63 of them add 567, next to nothing beside a text of megabytes. No end
// marks are needed, as each container states its count up front.
std::vector<unsigned char> NestedStringImage(Int32 depth, size_t length) {
  ImageBuilder b;
  for (Int32 level = 1; level < depth; ++level) b.OneEntry(kTypeContainer);
  b.OneEntry(kTypeString).U32(static_cast<UInt32>(length)).Raw(std::string(length, 'x'));
  return b.bytes;
}

// Best of a few decodes, in seconds.
double DecodeSeconds(const std::vector<unsigned char>& image, BaseContainer* out) {
  // Starts far above any real run, so the first measurement replaces it. The minimum is kept
  // because other work on the machine can only lengthen a run.
  double best = 1e9;
  for (int run = 0; run < 3; ++run) {
    const auto start = std::chrono::steady_clock::now();
    std::string error;
    EXPECT_TRUE(host::DecodeHyperFile(image.data(), image.size(), HYPERFILE_IDENT_TEMP, out, &error)) << error;
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

TEST_F(SystemTest, HardInputsDecodeAsFastAsEasyOnesOfTheirSize) {
  // A hard input may cost this many times its easy twin, plus scheduling noise; a decode that
  // is quadratic in the knots or copies every level's contents costs ten times more or worse.
  constexpr double kSlowdownAllowed = 4.0;
  // Keeps very short timings from failing by chance: an easy decode of 0.01 s allows 0.09 s for
  // the hard one.
  constexpr double kNoiseSeconds = 0.05;
  // Large enough for quadratic work to stand out: putting each falling knot in front of those
  // already kept would move about 1.8 billion knots.
  constexpr Int32 kKnots = 60000;
  // 4 MiB of text; copying it again at each of 64 levels would move 256 MiB.
  constexpr size_t kTextBytes = size_t{4} << 20;

  BaseContainer rising, falling;
  const double easyKnots = DecodeSeconds(SplineImage(kKnots, false), &rising);
  const double hardKnots = DecodeSeconds(SplineImage(kKnots, true), &falling);
  EXPECT_LT(hardKnots, kSlowdownAllowed * easyKnots + kNoiseSeconds) << easyKnots << " s rising";
  const auto* spline = static_cast<const SplineData*>(falling.GetData(1).GetCustomDataType(CUSTOMDATATYPE_SPLINE));
  ASSERT_NE(spline, nullptr);
  ASSERT_EQ(spline->GetKnotCount(), kKnots);
  for (Int32 i = 0; i < kKnots; ++i) {
    // Read falling, kept rising: the last knot of the file comes first.
    ASSERT_EQ(spline->GetKnot(i)->vPos, Vector(i + 1, -(i + 1), 0)) << i;
    // Place i holds x = i + 1, which the file stored at index kKnots - 1 - i: the first kept knot
    // carries 59999, the last carries 0.
    ASSERT_EQ(spline->GetKnot(i)->lFlagsSettings, kKnots - 1 - i) << i;
  }

  BaseContainer flat, nested;
  const double easyNesting = DecodeSeconds(NestedStringImage(1, kTextBytes), &flat);
  const double hardNesting = DecodeSeconds(NestedStringImage(host::kHyperFileMaxDepth, kTextBytes), &nested);
  EXPECT_LT(hardNesting, kSlowdownAllowed * easyNesting + kNoiseSeconds) << easyNesting << " s flat";
  const BaseContainer* level = &nested;
  // The outermost container is already level 1, so one step fewer than the depth reaches the
  // container with the string.
  for (Int32 d = 1; d < host::kHyperFileMaxDepth; ++d) {
    level = level->GetData(1).GetContainerPtr();
    ASSERT_NE(level, nullptr) << "level " << d;
  }
  EXPECT_EQ(level->GetString(1).GetLength(), static_cast<Int32>(kTextBytes));
}

TEST_F(SystemTest, OpenRefusals) {
  ASSERT_TRUE(host::WriteHyperFile(Path("f"), HYPERFILE_IDENT_TEMP, Sentinel()));
  AutoAlloc<HyperFile> hf;
  EXPECT_FALSE(hf->Open(HYPERFILE_IDENT_TEMP, Path("missing"), FILEOPEN::READ, FILEDIALOG::NONE));
  // The file itself is good; only the identifier asked for differs from the one it was written
  // with.
  EXPECT_FALSE(hf->Open(FourCC("wrld"), Path("f"), FILEOPEN::READ, FILEDIALOG::NONE));
  // Opening for writing does not create missing folders.
  EXPECT_FALSE(hf->Open(HYPERFILE_IDENT_TEMP, Path("no/folder/f"), FILEOPEN::WRITE, FILEDIALOG::NONE));

  Host::Get().faults.FailFileOpen(Path("f"));
  EXPECT_FALSE(hf->Open(HYPERFILE_IDENT_TEMP, Path("f"), FILEOPEN::READ, FILEDIALOG::NONE));
  EXPECT_FALSE(hf->Open(HYPERFILE_IDENT_TEMP, Path("f"), FILEOPEN::WRITE, FILEDIALOG::NONE));
  // Shows that the switch is bound to one path, and also creates the file that the read below
  // needs: its refusal then comes from the switch and not from a missing file.
  EXPECT_TRUE(hf->Open(HYPERFILE_IDENT_TEMP, Path("g"), FILEOPEN::WRITE, FILEDIALOG::NONE));
  EXPECT_TRUE(hf->Close());
  Host::Get().faults.FailFileOpen(Filename());  // every path
  EXPECT_FALSE(hf->Open(HYPERFILE_IDENT_TEMP, Path("g"), FILEOPEN::READ, FILEDIALOG::NONE));

  // A file past the size limit is refused before it is read (a sparse file: no disk used).
  ASSERT_TRUE(host::WriteHyperFile(Path("big"), HYPERFILE_IDENT_TEMP, Sentinel()));
  // One byte over the limit, the smallest size that must be refused.
  std::filesystem::resize_file(Str("big"), host::kHyperFileMaxBytes + 1);
  std::string error;
  BaseContainer bc = Sentinel();
  EXPECT_FALSE(host::ReadHyperFile(Path("big"), HYPERFILE_IDENT_TEMP, &bc, &error));
  EXPECT_NE(error.find("larger than the 16 MiB"), std::string::npos) << error;
  EXPECT_EQ(bc, Sentinel());
  // The open switch was still set for all paths. The direct write and read of "big" got past it,
  // but the sdk's Open obeys it, so it has to be cleared for the next refusal to come from the
  // size.
  Host::Get().faults.Reset();
  EXPECT_FALSE(hf->Open(HYPERFILE_IDENT_TEMP, Path("big"), FILEOPEN::READ, FILEDIALOG::NONE));

  Host::Get().faults.Arm(hostsdk::FaultKind::HYPERFILE);
  HyperFile* none = HyperFile::Alloc();
  EXPECT_EQ(none, nullptr);
}

TEST_F(SystemTest, WhatIsNoFileIsRefusedWithoutWaiting) {
  // A folder, a FIFO nobody writes to and a name through a file: no such file, at once, and the
  // container stays as it was. Opening the FIFO to read it would wait for a writer for ever.
  std::filesystem::create_directory(Str("folder"));
  ASSERT_EQ(mkfifo(Str("fifo").c_str(), 0600), 0);
  // Serves twice: as the file in the middle of the path "f/below", and as a good file that must
  // still read after the refusals.
  ASSERT_TRUE(host::WriteHyperFile(Path("f"), HYPERFILE_IDENT_TEMP, ValidContainer()));
  for (const char* name : {"folder", "fifo", "f/below"}) {
    std::string error;
    BaseContainer bc = Sentinel();
    EXPECT_FALSE(host::ReadHyperFile(Path(name), HYPERFILE_IDENT_TEMP, &bc, &error)) << name;
    EXPECT_NE(error.find("no such file"), std::string::npos) << error;
    EXPECT_EQ(bc, Sentinel()) << name;
  }
  BaseContainer bc;
  EXPECT_TRUE(host::ReadHyperFile(Path("f"), HYPERFILE_IDENT_TEMP, &bc));
  EXPECT_EQ(bc, ValidContainer());
}

TEST_F(SystemTest, AFileHoldingMoreThanItsSizeIsRefused) {
  // A file whose bytes run past the size the system gives for it (here a /proc file, size 0)
  // is refused, never read as the bytes its size covers.
  const char* grown = "/proc/self/status";
  // Only systems with a Linux-style /proc offer such a file, so the test is skipped elsewhere.
  if (!std::filesystem::exists(grown)) GTEST_SKIP() << "no " << grown;
  std::string error;
  BaseContainer bc = Sentinel();
  EXPECT_FALSE(host::ReadHyperFile(Filename(grown), HYPERFILE_IDENT_TEMP, &bc, &error));
  EXPECT_NE(error.find("changed while being read"), std::string::npos) << error;
  EXPECT_EQ(bc, Sentinel());
}

TEST_F(SystemTest, ReadFaultFailsAGoodFileAfterItsOpen) {
  ASSERT_TRUE(host::WriteHyperFile(Path("f"), HYPERFILE_IDENT_TEMP, ValidContainer()));
  ASSERT_TRUE(host::WriteHyperFile(Path("g"), HYPERFILE_IDENT_TEMP, ValidContainer()));
  Host::Get().faults.FailFileRead(Path("f"));
  AutoAlloc<HyperFile> hf;
  // The read switch leaves Open alone, so the failure appears only at the container read and again
  // at Close.
  ASSERT_TRUE(hf->Open(HYPERFILE_IDENT_TEMP, Path("f"), FILEOPEN::READ, FILEDIALOG::IGNOREOPEN));
  BaseContainer bc = Sentinel();
  EXPECT_FALSE(hf->ReadContainer(&bc, true));
  EXPECT_EQ(bc, Sentinel());
  EXPECT_FALSE(hf->Close());
  // Only that path: another file still reads.
  ASSERT_TRUE(hf->Open(HYPERFILE_IDENT_TEMP, Path("g"), FILEOPEN::READ, FILEDIALOG::IGNOREOPEN));
  // The same HyperFile object is used again after a failed read and Close, so the earlier error
  // must not stick to it.
  EXPECT_TRUE(hf->ReadContainer(&bc, true));
  EXPECT_EQ(bc, ValidContainer());
  EXPECT_TRUE(hf->Close());
  Host::Get().faults.FailFileRead(Filename());  // every path
  ASSERT_TRUE(hf->Open(HYPERFILE_IDENT_TEMP, Path("g"), FILEOPEN::READ, FILEDIALOG::IGNOREOPEN));
  EXPECT_FALSE(hf->ReadContainer(&bc, true));
}

TEST_F(SystemTest, FileErrorsShowTheHostsOwnDialogAsAsked) {
  const std::vector<unsigned char> valid = Bytes(kData + "valid.vchf");
  // Forty bytes reach past the header but stop within the contents.
  WriteText(Str("cut"), std::string(valid.begin(), valid.begin() + 40));  // opens, does not read
  struct Case {
    FILEDIALOG dialogs;
    const char* file;
    size_t shown;
  };
  // IGNOREOPEN silences only a failed open, ANY reports both kinds of failure and NONE reports
  // neither. The last column is the number of dialogs expected.
  const Case cases[] = {
      {FILEDIALOG::IGNOREOPEN, "missing", 0}, {FILEDIALOG::IGNOREOPEN, "cut", 1},
      {FILEDIALOG::ANY, "missing", 1},        {FILEDIALOG::ANY, "cut", 1},
      {FILEDIALOG::NONE, "missing", 0},       {FILEDIALOG::NONE, "cut", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // The records add up across cases, so each case has to start from an empty list for its count
    // to mean anything.
    Host::Get().records.dialogs.clear();
    AutoAlloc<HyperFile> hf;
    BaseContainer bc;
    // "missing" fails here and skips the body, while "cut" gets in and fails at the read.
    if (hf->Open(HYPERFILE_IDENT_TEMP, Path(c.file), FILEOPEN::READ, c.dialogs)) {
      EXPECT_FALSE(hf->ReadContainer(&bc, true));
    }
    const std::vector<host::DialogRecord>& d = Host::Get().records.dialogs;
    ASSERT_EQ(d.size(), c.shown);
    if (c.shown == 1) {
      EXPECT_EQ(d[0].kind, "error");
      EXPECT_NE(d[0].text.GetUtf8().find(Str(c.file)), std::string::npos) << d[0].text.GetUtf8();
    }
  }
  // A save whose folder went away before it was committed.
  Host::Get().records.dialogs.clear();
  std::filesystem::create_directories(Str("gone"));
  AutoAlloc<HyperFile> hf;
  ASSERT_TRUE(hf->Open(HYPERFILE_IDENT_TEMP, Path("gone/f"), FILEOPEN::WRITE, FILEDIALOG::IGNOREOPEN));
  // Still succeeds, since the target file is only put in place at Close; the folder is removed
  // between the two to make that last step fail.
  EXPECT_TRUE(hf->WriteContainer(Sentinel()));
  std::filesystem::remove_all(Str("gone"));
  // IGNOREOPEN does not cover this failure, so one error dialog is expected.
  EXPECT_FALSE(hf->Close());
  ASSERT_EQ(Host::Get().records.dialogs.size(), 1u);
  EXPECT_EQ(Host::Get().records.dialogs[0].kind, "error");
}

TEST_F(SystemTest, FailedWriteKeepsThePreviousFile) {
  ASSERT_TRUE(host::WriteHyperFile(Path("f"), HYPERFILE_IDENT_TEMP, Sentinel()));
  const std::string before = ReadText(Str("f"));
  BaseContainer tooDeep;
  // Starts from an empty container, which is already one level, and wraps it 64 times: 65 levels,
  // one more than can be written.
  for (int i = 0; i < host::kHyperFileMaxDepth; ++i) {
    BaseContainer outer;
    outer.SetContainer(1, tooDeep);
    tooDeep = outer;
  }
  {
    AutoAlloc<HyperFile> hf;
    ASSERT_TRUE(hf->Open(HYPERFILE_IDENT_TEMP, Path("f"), FILEOPEN::WRITE, FILEDIALOG::NONE));
    EXPECT_FALSE(hf->WriteContainer(tooDeep));
    EXPECT_FALSE(hf->Close());
    // The reason stays readable after Close, so a caller can close first and report afterwards.
    EXPECT_NE(host::HyperFileError(hf).find("deeper than 64"), std::string::npos);
  }
  // Opening for writing and then failing must not have touched the old bytes.
  EXPECT_EQ(ReadText(Str("f")), before);
  // No temporary file is left beside it.
  for (const auto& e : std::filesystem::directory_iterator(root_))
    EXPECT_EQ(e.path().filename().string().find("tmp"), std::string::npos) << e.path();
}

}  // namespace
