// A document with an input camera and a camera carrying the tag, for the tag's messages and
// buttons. The module's folder is a scratch copy of res/ (icons, description) per test, beside
// a scratch preferences folder, so nothing a test writes reaches the source or build tree.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "CameraLoader.h"
#include "host/scene.h"
#include "module_fixture.h"
#include "tag/CommandIds.h"
#include "tag/StateIds.h"
#include "tag/VorbinCam.h"

class TagRig : public ModuleHostTest {
 protected:
  void SetUp() override {
    ModuleHostTest::SetUp();
    UseModuleFolder(scratch_ / "module" / "VorbinCam");
    ASSERT_TRUE(PluginStart());
    doc = host::NewDocument();
    host::Host::Get().activeDocument = doc;
    input = Insert(Ocamera, "Input");
    camera = Insert(Ocamera, "Rig");
    tag = BaseTag::Alloc(TAG_PLUGIN_ID);
    ASSERT_NE(tag, nullptr);
    camera->InsertTag(tag);
    data = tag->GetDataInstance();
    vc = tag->GetNodeData<VorbinCamClass>();
    data->SetLink(INPUT_CAMERA, input);
  }

  // Makes `folder` (a scratch path) the module's folder, with a copy of the module's res/ in it.
  void UseModuleFolder(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    std::filesystem::copy(std::filesystem::path(VC_SOURCE_DIR) / "res", folder / "res",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    moduleFolder = folder;
    const Filename f(folder.string().c_str());
    host::Host::Get().currentModuleFolder = f;
    hostsdk::SetPluginPath(f);
  }

  BaseObject* Insert(Int32 type, const char* name) { return InsertObject(doc, type, name); }

  Bool Press(Int32 id) { return host::UserPressButton(tag, DescID(id)); }
  BaseList2D* Link(Int32 id) const { return data->GetLink(id, doc); }
  host::UserScript& Script() { return host::Host::Get().script; }
  host::Records& Seen() { return host::Host::Get().records; }

  std::filesystem::path moduleFolder;
  BaseDocument* doc = nullptr;
  BaseObject* input = nullptr;
  BaseObject* camera = nullptr;
  BaseTag* tag = nullptr;
  BaseContainer* data = nullptr;
  VorbinCamClass* vc = nullptr;
};
