// A tiny host module for the loader's tests and vchost's: one expression tag and one command.
//
// The tag moves its object by its step along x at every evaluation and writes the frame and
// an evaluation count into its container, so each evaluation is observable. The command puts a
// null named "TestNull" into the document as one undo group.
#include "hostsdk/c4d.h"
#include "testmodule_ids.h"

namespace {

class TestTag : public TagData {
 public:
  static NodeData* Alloc() { return NewObjClear<TestTag>(); }

  Bool GetDDescription(GeListNode* /*node*/, Description* description, DESCFLAGS_DESC& flags) override {
    if (description == nullptr) return false;
    struct Param {
      Int32 id;
      Int32 dtype;
      const char* name;
      GeData def;
    };
    const Param params[] = {
        {TESTTAG_STEP, DTYPE_REAL, "Step", GeData(1.0)},
        {TESTTAG_FRAME, DTYPE_LONG, "Frame", GeData(Int32{-1})},
        {TESTTAG_COUNT, DTYPE_LONG, "Evaluations", GeData(Int32{0})},
    };
    for (const Param& p : params) {
      BaseContainer bc = GetCustomDataTypeDefault(p.dtype);
      bc.SetString(DESC_NAME, p.name);
      bc.SetString(DESC_SHORT_NAME, p.name);
      bc.SetData(DESC_DEFAULT, p.def);
      if (!description->SetParameter(DescID(DescLevel(p.id, p.dtype, 0)), bc, DescID())) return false;
    }
    flags |= DESCFLAGS_DESC::LOADED;
    return true;
  }

  EXECUTIONRESULT Execute(BaseTag* tag, BaseDocument* doc, BaseObject* op, BaseThread* /*bt*/, Int32 /*priority*/,
                          EXECUTIONFLAGS /*flags*/) override {
    BaseContainer* bc = tag != nullptr ? tag->GetDataInstance() : nullptr;
    if (bc == nullptr || doc == nullptr || op == nullptr) return EXECUTIONRESULT::OK;
    GeData pos;
    if (op->GetParameter(DescID(OBJECT_REL_POSITION), pos)) {
      Vector v = pos.GetVector();
      v.x += bc->GetFloat(TESTTAG_STEP, 1.0);
      op->SetParameter(DescID(OBJECT_REL_POSITION), GeData(v));
    }
    bc->SetInt32(TESTTAG_FRAME, doc->GetTime().GetFrame(doc->GetFps()));
    bc->SetInt32(TESTTAG_COUNT, bc->GetInt32(TESTTAG_COUNT) + 1);
    return EXECUTIONRESULT::OK;
  }
};

class TestCommand : public CommandData {
 public:
  static TestCommand* Alloc() { return NewObjClear<TestCommand>(); }

  Bool Execute(BaseDocument* doc) override {
    if (doc == nullptr) return false;
    BaseObject* op = BaseObject::Alloc(Onull);
    if (op == nullptr) return false;
    op->SetName("TestNull");
    doc->StartUndo();
    doc->InsertObject(op, nullptr, nullptr);
    doc->AddUndo(UNDOTYPE::NEWOBJ, op);
    doc->EndUndo();
    EventAdd();
    return true;
  }
};

}  // namespace

Bool PluginStart() {
  maxon::ApplicationOutput(String("TestModule started on host ") + String::IntToString(GetC4DVersion()));
  BaseBitmap* icon = AutoBitmap("icon.png");
  if (!RegisterTagPlugin(TESTTAG_ID, "TestTag", TAG_VISIBLE | TAG_EXPRESSION, &TestTag::Alloc, "TestTag", icon, 0))
    return false;
  return RegisterCommandPlugin(TESTCOMMAND_ID, "TestCommand", PLUGINFLAG_NONE, icon, "Adds a null named TestNull",
                               TestCommand::Alloc());
}

void PluginEnd() { maxon::ApplicationOutput("TestModule ended"); }

Bool PluginMessage(Int32 id, void* /*data*/) {
  switch (id) {
    case C4DPL_INIT_SYS:
      return true;
    case C4DPL_INIT_RESOURCES:
      return g_resource.Init();
    default:
      return false;
  }
}
