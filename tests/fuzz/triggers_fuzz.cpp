// The custom trigger text: any text gives the frames of its comma-separated tokens,
// and the list of a scratch tag stays sorted, unique, non-negative and as long as the number
// of frames, never as long as their size.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "host/host.h"
#include "tag/EngineConstants.h"
#include "tag/StateIds.h"
#include "tag/VorbinCam.h"

namespace {

[[noreturn]] void Finding(const char* what) {
  std::fprintf(stderr, "triggers_fuzz: %s\n", what);
  std::abort();
}

// The plain reading of the format, on the UTF-8 bytes: a comma byte is never part of another
// character, so the tokens between comma bytes are the text's tokens.
std::vector<Int32> SplitAtCommas(std::string_view utf8) {
  std::vector<Int32> frames;
  for (size_t start = 0;;) {
    const size_t comma = utf8.find(',', start);
    const String token(utf8.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    const Int32 v = token.ToInt();
    if (v != 0 || token == String("0")) frames.push_back(v);
    if (comma == std::string_view::npos) return frames;
    start = comma + 1;
  }
}

void CheckList(const TriggerList& list, const std::vector<Int32>& frames, size_t tokens) {
  std::vector<Int32> marked;
  for (Int32 f : frames) {
    if (f >= 0) marked.push_back(f);
  }
  std::sort(marked.begin(), marked.end());
  marked.erase(std::unique(marked.begin(), marked.end()), marked.end());
  if (list.GetMarkedCount() != static_cast<maxon::Int>(marked.size()))
    Finding("the list holds other frames than the text");
  if (static_cast<size_t>(list.GetMarkedCount()) > tokens)
    Finding("the list holds more entries than the text has tokens");
  const maxon::Int count = marked.empty() ? 0 : static_cast<maxon::Int>(marked.back()) + 1;
  if (list.GetCount() != count) Finding("the list's length is not its largest frame + 1");
  if (list[-1] || list[count] || list[INT32_MIN]) Finding("a frame outside the list is marked");
  // As many entries as distinct frames, each of them marked: nothing else is.
  for (Int32 f : marked) {
    if (!list[f]) Finding("a frame of the text is not marked");
  }
}

VorbinCamClass* g_tag = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  host::Host::Get().Install();
  g_tag = static_cast<VorbinCamClass*>(VorbinCamClass::Alloc());
  return g_tag != nullptr ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view utf8(reinterpret_cast<const char*>(data), size);
  const String text(utf8);

  maxon::BaseArray<FrameNumber> parsed;
  ParseTriggerText(text, parsed);
  std::vector<Int32> frames;
  for (const FrameNumber& f : parsed) frames.push_back(f.frame);
  if (frames != SplitAtCommas(utf8)) Finding("the parse gives other frames than the text's tokens");

  Int32 tokens = 1;
  for (Int32 i = 0; i < text.GetLength(); ++i) tokens += text[i] == ',' ? 1 : 0;

  // Through the tag, twice: the second time the unchanged text is not parsed again.
  BaseContainer bc;
  bc.SetString(JOLT_CUSTOM_TRIGGER, text);
  const String placeholder(engine::kTriggerPlaceholder);
  for (int pass = 0; pass < 2; ++pass) {
    g_tag->CollectTriggers(&bc);
    const String after = bc.GetString(JOLT_CUSTOM_TRIGGER);
    if (text.IsEmpty() || text == placeholder) {
      if (after != placeholder) Finding("an empty text did not become the placeholder");
      if (!g_tag->joltTriggers.IsEmpty()) Finding("the placeholder left frames in the list");
      continue;
    }
    if (after != text) Finding("a text with or without frames was rewritten");
    CheckList(g_tag->joltTriggers, frames, static_cast<size_t>(tokens));
  }
  return 0;
}
