// The scene loader: any text is refused with a message or becomes a document; the document
// saved and loaded again is the same document; and a few frames of it play with the VorbinCam
// module loaded, as `vchost play` would.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_scratch.h"
#include "host/host.h"
#include "host/loader.h"
#include "host/scene.h"
#include "scene_doc.h"
#include "scene_file.h"

namespace {

namespace fs = std::filesystem;

[[noreturn]] void Finding(const std::string& what) {
  std::fprintf(stderr, "scene_fuzz: %s\n", what.c_str());
  std::abort();
}

// Played after loading: the first frame twice (a restart), the next (a step), one further on
// (a jump) and one before the start.
constexpr Int32 kPlayedFrames[] = {0, 0, 1, 5, -1};

struct Session {
  fs::path scratch;  // preferences and user plug-ins of this run
  std::string scenePath;
  host::ModuleLoader loader;
};

Session* g_session = nullptr;

// What `vchost save` writes of the document.
std::string Saved(BaseDocument* doc, const vchost::RefMap& refs) {
  std::vector<std::string> warnings;
  return vchost::WriteScene(vchost::CaptureDocument(doc, &warnings, &refs));
}

vchost::BuildResult Load(std::string_view text, const char* what) {
  vchost::ParseResult parsed = vchost::ParseScene(text, g_session->scenePath);
  if (!parsed.scene) {
    if (parsed.error.message.empty()) Finding(std::string(what) + " was refused without a message");
    return {};
  }
  vchost::BuildResult built = vchost::BuildDocument(*parsed.scene);
  if (built.doc == nullptr && built.error.message.empty()) {
    Finding(std::string(what) + " failed to build without a message");
  }
  return built;
}

}  // namespace

// Leaks are looked for after every input. At exit the module stays loaded (every document was freed
// after its input), and what it registered dies with the host's statics, which a check at exit
// would call a leak.
extern "C" const char* __lsan_default_options() { return "leak_check_at_exit=0"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  host::Host& h = host::Host::Get();
  h.Install();
  g_session = new Session;
  g_session->scratch = StartFuzzScratch("vc_scene_fuzz");
  if (g_session->scratch.empty()) return 1;
  g_session->scenePath = (g_session->scratch / "scene.json").string();
  std::string error;
  if (!g_session->loader.Load(Filename(String(VC_PLUGIN_DIR "/VorbinCam/VorbinCam.so")), &error)) {
    std::fprintf(stderr, "scene_fuzz: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  host::Host& h = host::Host::Get();
  // What the module showed a person last time is of no use now, and would pile up.
  h.records = host::Records();
  h.script = host::UserScript();

  vchost::BuildResult first = Load(std::string_view(reinterpret_cast<const char*>(data), size), "the input");
  if (first.doc == nullptr) return 0;

  // Saved and loaded again: the same document, so saving it once more writes the same text.
  const std::string saved = Saved(first.doc, first.refs);
  vchost::BuildResult second = Load(saved, "a saved document");
  if (second.doc == nullptr) Finding("a saved document does not load again:\n" + saved);
  const std::string resaved = Saved(second.doc, second.refs);
  if (resaved != saved) Finding("a saved document loads as another document:\n" + saved + "\nthen\n" + resaved);
  host::DeleteDocument(second.doc);

  // A short play, after the document-information message a host sends on loading.
  h.activeDocument = first.doc;
  for (BaseTag* t : host::CollectTags(first.doc)) {
    if (vchost::IsPluginTag(t)) host::UserDocumentInfo(t, MSG_DOCUMENTINFO_TYPE_LOAD);
  }
  const Int32 start = first.doc->GetMinTime().GetFrame(first.doc->GetFps());
  for (Int32 offset : kPlayedFrames) host::EvaluateFrame(first.doc, static_cast<Int32>(Int64{start} + offset));
  h.activeDocument = nullptr;
  host::DeleteDocument(first.doc);
  return 0;
}
