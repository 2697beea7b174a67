// A tiny host module for the loader's tests and vchost's: one expression tag and one command.
//
// The tag moves its object by its step along x at every evaluation and writes the frame and
// an evaluation count into its container, so each evaluation is observable. The command puts a
// null named "TestNull" into the document as one undo group.
#include "hostsdk/c4d.h"
#include "testmodule_ids.h"

namespace {

// The class keeps no fields of its own: step, frame and count live in the tag's container under
// the TESTTAG ids, which is where a test can read them back.
class TestTag : public TagData {
 public:
  static NodeData* Alloc() { return NewObjClear<TestTag>(); }

  // Works from a table: each row starts from the default container of its data type, then gets its
  // names and default value. It stops with false at the first row the description refuses, and
  // LOADED is then left unset.
  Bool GetDDescription(GeListNode* /*node*/, Description* description, DESCFLAGS_DESC& flags) override {
    if (description == nullptr) return false;
    struct Param {
      Int32 id;
      Int32 dtype;
      const char* name;
      GeData def;
    };
    // The type of each default has to fit the data type beside it, hence the explicit Int32
    // values. The step's 1.0 is repeated as the fallback in Execute, so change both together.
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
    // With no container, document or object the evaluation is not counted, and OK is still
    // returned.
    if (bc == nullptr || doc == nullptr || op == nullptr) return EXECUTIONRESULT::OK;
    GeData pos;
    // If the position can't be read only the move is skipped; the frame and the count below are
    // still written.
    if (op->GetParameter(DescID(OBJECT_REL_POSITION), pos)) {
      Vector v = pos.GetVector();
      // The move adds to the current position and does not depend on time: from x = 0 with step
      // 1.0, three evaluations end at x = 3, even if all three are of the same frame.
      v.x += bc->GetFloat(TESTTAG_STEP, 1.0);
      op->SetParameter(DescID(OBJECT_REL_POSITION), GeData(v));
    }
    // The time is converted with the document's own frame rate, so the number is a frame of that
    // document.
    bc->SetInt32(TESTTAG_FRAME, doc->GetTime().GetFrame(doc->GetFps()));
    bc->SetInt32(TESTTAG_COUNT, bc->GetInt32(TESTTAG_COUNT) + 1);
    return EXECUTIONRESULT::OK;
  }
};

// Shows one entry of every kind (tabs, groups, a menu with a separator, units, limits, a link, a
// button) and greys two of them while "Shake" is off; it does nothing when evaluated.
class TestPanel : public TagData {
 public:
  static NodeData* Alloc() { return NewObjClear<TestPanel>(); }

  Bool GetDDescription(GeListNode* node, Description* description, DESCFLAGS_DESC& flags) override {
    if (node == nullptr || description == nullptr) return false;
    struct Entry {
      Int32 id;
      Int32 dtype;
      const char* name;
      Int32 parent;
      GeData def;
      Int32 unit;
    };
    const Entry entries[] = {
        {TESTPANEL_ID, DTYPE_GROUP, "TestPanel", 0, GeData(), 0},
        {PANEL_TAB_LOOK, DTYPE_GROUP, "Look", TESTPANEL_ID, GeData(), 0},
        {PANEL_SHAKE, DTYPE_BOOL, "Shake", PANEL_TAB_LOOK, GeData(true), 0},
        {PANEL_AMOUNT, DTYPE_REAL, "Amount", PANEL_TAB_LOOK, GeData(0.5), DESC_UNIT_PERCENT},
        {PANEL_ANGLE, DTYPE_REAL, "Angle", PANEL_TAB_LOOK, GeData(PI / 4.0), DESC_UNIT_DEGREE},
        {PANEL_INTERVAL, DTYPE_TIME, "Interval", PANEL_TAB_LOOK, GeData(BaseTime(12, 30)), DESC_UNIT_TIME},
        {PANEL_DELAY, DTYPE_REAL, "Delay", PANEL_TAB_LOOK, GeData(6.0), DESC_UNIT_TIME},
        {PANEL_MODE, DTYPE_LONG, "Mode", PANEL_TAB_LOOK, GeData(Int32{0}), 0},
        {PANEL_TARGET, DTYPE_BASELISTLINK, "Target", PANEL_TAB_LOOK, GeData(), 0},
        {PANEL_RESET, DTYPE_BUTTON, "Reset", PANEL_TAB_LOOK, GeData(), 0},
        {PANEL_LINE, DTYPE_SEPARATOR, "", PANEL_TAB_LOOK, GeData(), 0},
        {PANEL_TAB_MORE, DTYPE_GROUP, "More", TESTPANEL_ID, GeData(), 0},
        {PANEL_INNER, DTYPE_GROUP, "Inner", PANEL_TAB_MORE, GeData(), 0},
        {PANEL_LABEL, DTYPE_STRING, "Label", PANEL_INNER, GeData(String("hello")), 0},
        {PANEL_OFFSET, DTYPE_VECTOR, "Offset", PANEL_INNER, GeData(Vector(0, 0, 0)), 0},
        {PANEL_TAB_PRESETS, DTYPE_GROUP, "Presets", TESTPANEL_ID, GeData(), 0},
        {PANEL_CATEGORY, DTYPE_LONG, "Category", PANEL_TAB_PRESETS, GeData(Int32{0}), 0},
        {PANEL_PRESET, DTYPE_LONG, "Preset", PANEL_TAB_PRESETS, GeData(PANEL_PRESET_CUSTOM), 0},
    };
    // The Preset menu lists the selected category's presets; a new choice is applied by the build
    // (it sets Amount), as a catalogue of presets behind two menus does.
    struct Preset {
      Int32 category;
      const char* name;
      Float amount;
    };
    static constexpr Preset kPresets[] = {{0, "Still", 0.1}, {0, "Breath", 0.2}, {1, "Storm", 0.9}};
    BaseContainer* data = static_cast<BaseList2D*>(node)->GetDataInstance();
    const Int32 category = data != nullptr ? data->GetInt32(PANEL_CATEGORY) : 0;
    if (data != nullptr) {
      // Another category lists other presets: the one applied is no longer a choice.
      if (category != data->GetInt32(PANEL_LAST_CATEGORY)) {
        data->SetInt32(PANEL_PRESET, PANEL_PRESET_CUSTOM);
        data->SetInt32(PANEL_APPLIED, PANEL_PRESET_CUSTOM);
        data->SetInt32(PANEL_LAST_CATEGORY, category);
      }
      const Int32 chosen = data->GetInt32(PANEL_PRESET, PANEL_PRESET_CUSTOM);
      if (chosen != data->GetInt32(PANEL_APPLIED, -1)) {
        Int32 n = 0;
        for (const Preset& p : kPresets)
          if (p.category == category && n++ == chosen) data->SetFloat(PANEL_AMOUNT, p.amount);
        data->SetInt32(PANEL_APPLIED, chosen);
      }
    }
    for (const Entry& e : entries) {
      BaseContainer bc = GetCustomDataTypeDefault(e.dtype);
      bc.SetString(DESC_NAME, e.name);
      bc.SetString(DESC_SHORT_NAME, e.name);
      if (e.def.GetType() != DA_NIL) bc.SetData(DESC_DEFAULT, e.def);
      if (e.unit != 0) bc.SetInt32(DESC_UNIT, e.unit);
      if (e.id == PANEL_AMOUNT) {
        bc.SetFloat(DESC_MIN, 0.0);
        bc.SetFloat(DESC_MAX, 1.0);
      }
      if (e.id == PANEL_MODE || e.id == PANEL_CATEGORY || e.id == PANEL_PRESET) {
        BaseContainer cycle;
        if (e.id == PANEL_MODE) {
          cycle.SetString(0, "Calm");
          cycle.SetString(1, "Wild");
          cycle.SetString(PANEL_MODE_LINE, "");
          cycle.SetString(2, "Custom");
        } else if (e.id == PANEL_CATEGORY) {
          cycle.SetString(0, "Calm ones");
          cycle.SetString(1, "Wild ones");
        } else {
          Int32 n = 0;
          for (const Preset& p : kPresets)
            if (p.category == category) cycle.SetString(n++, p.name);
          cycle.SetString(PANEL_PRESET_CUSTOM, "Custom");
        }
        bc.SetContainer(DESC_CYCLE, cycle);
      }
      const DescID parent = e.parent == 0 ? DescID() : DescID(DescLevel(e.parent, DTYPE_GROUP, 0));
      if (!description->SetParameter(DescID(DescLevel(e.id, e.dtype, 0)), bc, parent)) return false;
    }
    flags |= DESCFLAGS_DESC::LOADED;
    return true;
  }

  // Only Amount and Reset depend on "Shake"; other entries, and a node without a container, are
  // reported as enabled.
  Bool GetDEnabling(GeListNode* node, const DescID& id, const GeData& /*t_data*/, DESCFLAGS_ENABLE /*flags*/,
                    const BaseContainer* /*itemdesc*/) override {
    auto* tag = static_cast<BaseTag*>(node);
    const BaseContainer* bc = tag != nullptr ? tag->GetDataInstance() : nullptr;
    if (bc != nullptr && (id[0].id == PANEL_AMOUNT || id[0].id == PANEL_RESET)) return bc->GetBool(PANEL_SHAKE);
    return true;
  }

  Bool Message(GeListNode* node, Int32 type, void* data) override {
    // The type is checked first because data may be read as a DescriptionCommand only for this
    // message.
    if (type != MSG_DESCRIPTION_COMMAND || data == nullptr) return true;
    auto* tag = static_cast<BaseTag*>(node);
    BaseContainer* bc = tag != nullptr ? tag->GetDataInstance() : nullptr;
    if (bc != nullptr && static_cast<DescriptionCommand*>(data)->id[0].id == PANEL_RESET) {
      // Repeats the default of Amount from the table above. The chosen and the applied preset are
      // left alone, so they still agree and the next build does not put the preset's amount back.
      bc->SetFloat(PANEL_AMOUNT, 0.5);
      // Item 2 of the Mode menu is "Custom".
      bc->SetInt32(PANEL_MODE, 2);
    }
    return true;
  }

  EXECUTIONRESULT Execute(BaseTag* /*tag*/, BaseDocument* /*doc*/, BaseObject* /*op*/, BaseThread* /*bt*/,
                          Int32 /*priority*/, EXECUTIONFLAGS /*flags*/) override {
    return EXECUTIONRESULT::OK;
  }
};

class TestCommand : public CommandData {
 public:
  static TestCommand* Alloc() { return NewObjClear<TestCommand>(); }

  // Both failure exits come before StartUndo, so an undo group is never left open.
  Bool Execute(BaseDocument* doc) override {
    if (doc == nullptr) return false;
    BaseObject* op = BaseObject::Alloc(Onull);
    if (op == nullptr) return false;
    op->SetName("TestNull");
    doc->StartUndo();
    doc->InsertObject(op, nullptr, nullptr);
    // A NEWOBJ step is recorded after the insertion, since undoing it means taking the object out
    // of the document again.
    doc->AddUndo(UNDOTYPE::NEWOBJ, op);
    doc->EndUndo();
    EventAdd();
    return true;
  }
};

}  // namespace

// Registers the two tags and then the command, sharing one icon, and gives up with false at the
// first refusal.
Bool PluginStart() {
  maxon::ApplicationOutput(String("TestModule started on host ") + String::IntToString(GetC4DVersion()));
  BaseBitmap* icon = AutoBitmap("icon.png");
  // TAG_EXPRESSION is what gets TestTag evaluated; TestPanel is registered without it. Tags pass
  // their Alloc function, so that an instance can be made for each tag, while the command passes
  // one finished instance.
  if (!RegisterTagPlugin(TESTTAG_ID, "TestTag", TAG_VISIBLE | TAG_EXPRESSION, &TestTag::Alloc, "TestTag", icon, 0))
    return false;
  if (!RegisterTagPlugin(TESTPANEL_ID, "TestPanel", TAG_VISIBLE, &TestPanel::Alloc, "TestPanel", icon, 0)) return false;
  return RegisterCommandPlugin(TESTCOMMAND_ID, "TestCommand", PLUGINFLAG_NONE, icon, "Adds a null named TestNull",
                               TestCommand::Alloc());
}

void PluginEnd() { maxon::ApplicationOutput("TestModule ended"); }

Bool PluginMessage(Int32 id, void* /*data*/) {
  switch (id) {
    case C4DPL_INIT_SYS:
      return true;
    case C4DPL_INIT_RESOURCES:
      // The outcome of the resource setup is handed on, so a failure there reaches the host.
      return g_resource.Init();
    default:
      return false;
  }
}
