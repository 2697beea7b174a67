// The handheld example as the benchmarks run it: the module's code linked in, its folder the
// source tree, and the scene built by vchost's own reader. A benchmark cannot go on without its
// scene, so a failure prints the reader's message and aborts.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/host.h"
#include "scene_doc.h"
#include "scene_file.h"
#include "tag/StateIds.h"
#include "tag/VorbinCam.h"

namespace bench {

// The tag's camera of the example and the tag on it.
struct ExampleRig {
  BaseDocument* doc = nullptr;
  BaseObject* camera = nullptr;
  BaseTag* tag = nullptr;
  VorbinCamClass* vc = nullptr;
  vchost::RefMap refs;
};

// Registers the tag with `alloc` on the installed host (preferences in `prefs`) and builds the
// handheld example.
inline ExampleRig BuildHandheld(const char* prefs, DataAllocator* alloc) {
  host::Host& h = host::Host::Get();
  h.env.prefsFolder = Filename(prefs);
  h.currentModuleFolder = Filename(VC_SOURCE_DIR);
  hostsdk::SetPluginPath(Filename(VC_SOURCE_DIR));
  RegisterTagPlugin(TAG_PLUGIN_ID, "VorbinCam", TAG_VISIBLE | TAG_EXPRESSION, alloc, "VorbinCam", nullptr, 0);
  const vchost::ParseResult parsed = vchost::LoadSceneFile(VC_SOURCE_DIR "/examples/handheld.json");
  if (!parsed.scene) {
    std::fprintf(stderr, "%s\n", parsed.error.Format().c_str());
    std::abort();
  }
  const vchost::BuildResult built = vchost::BuildDocument(*parsed.scene);
  if (built.doc == nullptr) {
    std::fprintf(stderr, "%s\n", built.error.Format().c_str());
    std::abort();
  }
  ExampleRig r;
  r.doc = built.doc;
  r.refs = built.refs;
  std::string error;
  r.camera = vchost::ObjectIndex(r.doc, r.refs).Find("VorbinCam", &error);
  if (r.camera == nullptr) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::abort();
  }
  r.tag = r.camera->GetTag(TAG_PLUGIN_ID);
  r.vc = r.tag->GetNodeData<VorbinCamClass>();
  return r;
}

}  // namespace bench
