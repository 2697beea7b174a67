// The headless user interface: scripted dialogs, records, input state, bitmaps and icons.
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <system_error>

#include "host/host.h"
#include "host/system.h"

namespace host {
namespace {

// Stands in for a user interface without drawing anything. Questions, renames and file choices
// take their answers from queues in the host's script, and the dialogs, folders, pages and status
// calls are logged in the host's records. Bitmaps are reduced to a width and height read from a
// PNG header; no pixels are decoded. Module bitmaps and icons live in one static store, which owns
// what ModuleBitmap and FindIcon hand out until ForgetBitmaps empties it.
Records& Rec() { return Host::Get().records; }

// ---------------------------------------------------------------------------
// PNG header check.

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr size_t kPngHeadBytes = 8 + 4 + 4 + 13 + 4;  // signature, IHDR length, type, data, CRC

// Table-driven CRC-32 with the reflected polynomial, as PNG uses. The table is built once, on the
// first call; each entry holds the result of eight single-bit steps, so a byte costs one lookup.
UInt32 Crc32(const unsigned char* p, size_t n) {
  static const std::array<UInt32, 256> table = [] {
    std::array<UInt32, 256> t{};
    for (UInt32 i = 0; i < 256; ++i) {
      UInt32 c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  UInt32 c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) c = table[(c ^ p[i]) & 0xFFu] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// Reads a big-endian number: bytes 00 00 01 00 give 256. The casts come before the shifts because
// a byte promotes to a signed int, which a value such as 0x89 shifted by 24 would overflow.
UInt32 Be32(const unsigned char* p) {
  return (static_cast<UInt32>(p[0]) << 24) | (static_cast<UInt32>(p[1]) << 16) | (static_cast<UInt32>(p[2]) << 8) |
         static_cast<UInt32>(p[3]);
}

// Palette images (colour 3) stop at 8 bits, while greyscale (0) also allows 16; an unlisted colour
// type fits no depth.
Bool BitDepthFits(unsigned colour, unsigned depth) {
  switch (colour) {
    case 0:
      return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3:
      return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2:
    case 4:
    case 6:
      return depth == 8 || depth == 16;
    default:
      return false;
  }
}

class BitmapImpl final : public BaseBitmap {
 public:
  IMAGERESULT Init(const Filename& name, Int32 /*frame: a PNG has one*/) override {
    // Cleared first, so every failing return leaves a size of 0 by 0.
    w_ = h_ = 0;
    const std::string path = name.GetString().GetUtf8();
    // Passing an error code keeps the file test from throwing; a failed query counts as no file.
    std::error_code ec;
    // A NUL would cut the name there and open another file.
    if (path.empty() || path.find('\0') != std::string::npos || !std::filesystem::is_regular_file(path, ec))
      return IMAGERESULT::NOTEXISTING;
    if (Host::Get().faults.FileOpenFails(name)) return IMAGERESULT::NOTEXISTING;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return IMAGERESULT::NOTEXISTING;
    unsigned char head[kPngHeadBytes];
    const size_t got = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    // The length is tested first, so the comparison never reads bytes that fread did not fill.
    if (got != sizeof head || std::memcmp(head, kPngSignature, 8) != 0) return IMAGERESULT::WRONGTYPE;
    const unsigned char* ihdr = head + 8;
    if (Be32(ihdr) != 13 || std::memcmp(ihdr + 4, "IHDR", 4) != 0) return IMAGERESULT::WRONGTYPE;
    const unsigned char* data = ihdr + 8;
    // The CRC covers the chunk type and its 13 data bytes but not the length field, and is stored
    // right behind the data, at file offset 29.
    if (Crc32(ihdr + 4, 4 + 13) != Be32(data + 13)) return IMAGERESULT::WRONGTYPE;
    const UInt32 width = Be32(data), height = Be32(data + 4);
    const unsigned depth = data[8], colour = data[9];
    // The upper bound keeps both casts to Int32 below from turning negative. Compression and
    // filter must be 0, interlace 0 or 1.
    if (width == 0 || height == 0 || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu || !BitDepthFits(colour, depth) ||
        data[10] != 0 || data[11] != 0 || data[12] > 1)
      return IMAGERESULT::WRONGTYPE;
    w_ = static_cast<Int32>(width);
    h_ = static_cast<Int32>(height);
    path_ = path;
    return IMAGERESULT::OK;
  }
  Int32 GetBw() const override { return w_; }
  Int32 GetBh() const override { return h_; }

 private:
  std::string path_;
  Int32 w_ = 0;
  Int32 h_ = 0;
};

struct Icon {
  std::unique_ptr<BitmapImpl> bmp;
  Int32 x = 0, y = 0, w = 0, h = 0;
};

struct Bitmaps {
  std::map<std::string, std::unique_ptr<BitmapImpl>> moduleBitmaps;  // by full path
  std::map<Int32, Icon> icons;
};

Bitmaps& Store() {
  static Bitmaps store;
  return store;
}

}  // namespace

// ---------------------------------------------------------------------------
// Dialogs.

Bool AskQuestion(const String& text) {
  auto& q = Host::Get().script.questions;
  Bool answer = false;
  // With no scripted answer left the question counts as refused, and is still recorded.
  if (!q.empty()) {
    answer = q.front();
    q.pop_front();
  }
  Rec().dialogs.push_back({"question", text, answer, String()});
  return answer;
}

void ShowMessage(const String& text) { Rec().dialogs.push_back({"message", text, true, String()}); }

// A queued answer is used up even when text is null; the call then fails and is recorded as not
// accepted.
Bool AskRename(String* text) {
  auto& r = Host::Get().script.renames;
  std::optional<String> answer;
  if (!r.empty()) {
    answer = r.front();
    r.pop_front();
  }
  // Copied before the write-back, so the record keeps the text the dialog opened with.
  const String shown = text != nullptr ? *text : String();
  const Bool ok = answer.has_value() && text != nullptr;
  Rec().dialogs.push_back({"rename", shown, ok, ok ? *answer : String()});
  if (ok) *text = *answer;
  return ok;
}

Bool AskFile(Filename* fn, FILESELECTTYPE /*type*/, FILESELECT /*flags*/, const String& title,
             const String& /*forcedSuffix*/) {
  auto& f = Host::Get().script.folders;
  std::optional<Filename> answer;
  if (!f.empty()) {
    answer = f.front();
    f.pop_front();
  }
  const Bool ok = answer.has_value() && fn != nullptr;
  Rec().dialogs.push_back({"fileselect", title, ok, ok ? answer->GetString() : String()});
  if (ok) *fn = *answer;
  return ok;
}

Bool ShowFolder(const Filename& path, Bool /*open*/) {
  Rec().shownFolders.push_back(path);
  return FileExists(path, true) || FileExists(path, false);
}

Bool OpenHtml(const String& address) {
  Rec().openedHtml.push_back(address);
  return !address.IsEmpty();
}

void SetStatusBar(Int32 percent) {
  Rec().statusBar.push_back(percent);
  // Called after the push, so the callback already finds this value in the records.
  if (Rec().onStatus != nullptr) Rec().onStatus(percent);
}
void ClearStatusBar() {
  ++Rec().statusClears;
  if (Rec().onStatusClear != nullptr) Rec().onStatusClear();
}

Bool InputState(Int32 askdevice, Int32 askchannel, BaseContainer& res) {
  const Host& h = Host::Get();
  if (h.faults.inputStateFails) return false;
  if (askdevice != BFM_INPUT_MOUSE && askdevice != BFM_INPUT_KEYBOARD) return false;
  res.SetInt32(BFM_INPUT_QUALIFIER, h.script.qualifiers);
  // Only the left button can report 1. A keyboard query leaves the value entry in res as it was.
  if (askdevice == BFM_INPUT_MOUSE)
    res.SetInt32(BFM_INPUT_VALUE, askchannel == BFM_INPUT_MOUSELEFT && h.script.mouseDown ? 1 : 0);
  return true;
}

// ---------------------------------------------------------------------------
// Bitmaps and icons.

BaseBitmap* NewBitmap() {
  if (Host::Get().faults.Hit(hostsdk::FaultKind::BITMAP)) return nullptr;
  return new (std::nothrow) BitmapImpl();
}

// Only for bitmaps the caller owns: one from ModuleBitmap or FindIcon belongs to the store and
// would be freed twice.
void DeleteBitmap(BaseBitmap* bmp) { delete static_cast<BitmapImpl*>(bmp); }

BaseBitmap* ModuleBitmap(const Filename& moduleFolder, const String& name) {
  if (moduleFolder.IsEmpty() || name.IsEmpty()) return nullptr;
  const Filename file = moduleFolder + "res" + Filename(name);
  const std::string key = file.GetString().GetUtf8();
  auto& cache = Store().moduleBitmaps;
  // A hit does not touch the disk, so a changed file keeps its old size until ForgetBitmaps.
  if (const auto it = cache.find(key); it != cache.end()) return it->second.get();
  auto bmp = std::make_unique<BitmapImpl>();
  // Failures are not cached; the next call tries the file again.
  if (bmp->Init(file, 0) != IMAGERESULT::OK) return nullptr;
  return (cache[key] = std::move(bmp)).get();
}

Bool AddIcon(Int32 iconId, BaseBitmap* bmp, Int32 x, Int32 y, Int32 w, Int32 h, ICONFLAG /*flags*/) {
  if (bmp == nullptr) return false;
  Icon icon;
  // The icon gets its own copy, so the caller keeps ownership of bmp.
  icon.bmp = std::make_unique<BitmapImpl>(*static_cast<BitmapImpl*>(bmp));
  icon.x = x;
  icon.y = y;
  // A negative size means the whole bitmap: w = -1 on a 64 pixel wide one stores 64, whatever x
  // is.
  icon.w = w < 0 ? icon.bmp->GetBw() : w;
  icon.h = h < 0 ? icon.bmp->GetBh() : h;
  // Registering an id again frees its former bitmap, which ends pointers FindIcon gave out for it.
  Store().icons[iconId] = std::move(icon);
  return true;
}

Bool FindIcon(Int32 iconId, IconData* dat) {
  const auto& icons = Store().icons;
  const auto it = icons.find(iconId);
  if (dat == nullptr || it == icons.end()) return false;
  dat->bmp = it->second.bmp.get();
  dat->x = it->second.x;
  dat->y = it->second.y;
  dat->w = it->second.w;
  dat->h = it->second.h;
  dat->iconId = iconId;
  return true;
}

void ForgetBitmaps() {
  Store().icons.clear();
  Store().moduleBitmaps.clear();
}

}  // namespace host
