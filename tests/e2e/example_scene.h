// A fixture for example scenes built in-process as vchost builds them, with the module started
// on the test's own host.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "module_fixture.h"
#include "scene_doc.h"
#include "scene_file.h"
#include "tag/VorbinCam.h"

class ExampleTest : public ModuleHostTest {
 protected:
  void SetUp() override {
    ModuleHostTest::SetUp();
    ASSERT_TRUE(PluginStart());
  }

  // Builds examples/`name` and finds its cameras and the tag; fails the test when the scene does
  // not build or lacks one of them.
  void Load(const std::string& name) {
    const vchost::ParseResult parsed = vchost::LoadSceneFile(std::string(VC_EXAMPLES) + "/" + name);
    ASSERT_TRUE(parsed.scene.has_value()) << parsed.error.Format();
    const vchost::BuildResult built = vchost::BuildDocument(*parsed.scene);
    ASSERT_NE(built.doc, nullptr) << built.error.Format();
    doc = built.doc;
    const vchost::ObjectIndex index(doc, built.refs);
    std::string error;
    camera = index.Find("VorbinCam", &error);
    ASSERT_NE(camera, nullptr) << error;
    input = index.Find("Input Camera", &error);
    ASSERT_NE(input, nullptr) << error;
    tag = camera->GetTag(TAG_PLUGIN_ID);
    ASSERT_NE(tag, nullptr);
  }

  BaseDocument* doc = nullptr;
  BaseObject* camera = nullptr;  // "VorbinCam", carrying the tag
  BaseObject* input = nullptr;   // "Input Camera"
  BaseTag* tag = nullptr;
};
