// A document with a camera carrying the tag, for the tag's interface and first evaluation.
//
// The tag is registered with the module's own allocator and added the way the host adds one
// (Init, one full description build, the description defaults), on a camera of a document
// whose first frame is 0. Preferences live in the test's scratch folder (ModuleHostTest).
#pragma once

#include <gtest/gtest.h>

#include "CameraLoader.h"
#include "host/scene.h"
#include "module_fixture.h"
#include "tag/ParamTable.h"
#include "tag/StateIds.h"
#include "tag/VorbinCam.h"

class InterfaceTest : public ModuleHostTest {
 protected:
  void SetUp() override {
    ModuleHostTest::SetUp();
    ASSERT_TRUE(RegisterTagPlugin(TAG_PLUGIN_ID, "VorbinCam", TAG_VISIBLE | TAG_EXPRESSION, &VorbinCamClass::Alloc,
                                  "VorbinCam", nullptr, 0));
    doc = host::NewDocument();
    host::SetDocumentFps(doc, 30);
    host::SetDocumentTimeRange(doc, BaseTime(0, 30), BaseTime(90, 30));
    camera = Insert(Ocamera, "Camera");
  }

  BaseObject* Insert(Int32 type, const char* name, BaseDocument* into = nullptr) {
    return InsertObject(into != nullptr ? into : doc, type, name);
  }

  // A new tag on `op` (the camera by default), as the host adds one.
  BaseTag* AddTag(BaseObject* op = nullptr) {
    BaseTag* t = host::NewTag(TAG_PLUGIN_ID);
    EXPECT_NE(t, nullptr);
    if (t != nullptr) (op != nullptr ? op : camera)->InsertTag(t);
    return t;
  }

  static VorbinCamClass* Vc(BaseTag* t) { return t->GetNodeData<VorbinCamClass>(); }

  BaseDocument* doc = nullptr;
  BaseObject* camera = nullptr;
};
