// An example scene's document built in-process as vchost builds it, with the objects the tests
// drive in it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "scene_doc.h"
#include "scene_file.h"
#include "tag/VorbinCam.h"

struct ExampleScene {
  BaseDocument* doc = nullptr;
  BaseObject* camera = nullptr;  // "VorbinCam", carrying the tag
  BaseObject* input = nullptr;   // "Input Camera"
  BaseTag* tag = nullptr;
};

// Loads examples/`name` into `out`; fails the test when it does not build or lacks either camera
// or the tag.
inline void LoadExample(const std::string& name, ExampleScene* out) {
  const vchost::ParseResult parsed = vchost::LoadSceneFile(std::string(VC_EXAMPLES) + "/" + name);
  ASSERT_TRUE(parsed.scene.has_value()) << parsed.error.Format();
  const vchost::BuildResult built = vchost::BuildDocument(*parsed.scene);
  ASSERT_NE(built.doc, nullptr) << built.error.Format();
  out->doc = built.doc;
  const vchost::ObjectIndex index(built.doc, built.refs);
  std::string error;
  out->camera = index.Find("VorbinCam", &error);
  ASSERT_NE(out->camera, nullptr) << error;
  out->input = index.Find("Input Camera", &error);
  ASSERT_NE(out->input, nullptr) << error;
  out->tag = out->camera->GetTag(TAG_PLUGIN_ID);
  ASSERT_NE(out->tag, nullptr);
}
