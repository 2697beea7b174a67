// The simulation reset: overshoot blocks at rest and SetToFrameZero from the input camera.
//
// State entries are poisoned with NaN before a reset, so an entry the reset forgets to write
// can never pass for its reset value (and a state that a non-finite value has poisoned is
// shown to recover with one reset).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "module_fixture.h"
#include "tag/StateIds.h"
#include "tag/VorbinCam.h"

namespace {

// NaN compares unequal even to itself, so a leftover fails an equality check against whatever
// value is expected. To ask whether an entry was left alone, use std::isnan as IsPoisoned does,
// not ==.
constexpr Float kNaN = std::numeric_limits<Float>::quiet_NaN();
const Vector kNaNVector(kNaN, kNaN, kNaN);
// Round-off of a matrix taken apart into position, HPB and back, and of normalising its axes.
constexpr Float kMatrixTolerance = 1e-9;

// The input camera sits under a turned parent and is scaled, so its global matrix is neither
// its local one nor a pure rotation.
const Vector kParentPos(10.0, -20.0, 30.0);
const Vector kParentRot(0.3, 0.0, 0.0);
const Vector kInputPos(100.0, 200.0, -300.0);
const Vector kInputRot(0.5, -0.25, 0.125);
// Three different factors, none of them 1, so an axis taken over without normalising misses unit
// length whichever axis it is.
const Vector kInputScale(2.0, 3.0, 0.5);
constexpr Float kInputFocal = 80.0;
constexpr Float kInputFocus = 500.0;
// What the tag's camera has before the reset (a new camera's lens values).
const Vector kRigPos(1.0, 2.0, 3.0);
const Vector kRigRot(-1.0, 0.2, 0.4);
// Both lens values differ from the input camera's (36 against 80, 2000 against 500), so reading
// the parameter back tells whether the reset wrote it.
constexpr Float kNewFocal = 36.0;
constexpr Float kNewFocus = 2000.0;

// Every state entry the reset writes, by kind.
const Int32 kFloatState[] = {CLOCK_STEP,
                             SHAKE_TIME,
                             FOCUS_DRIFT_TIME,
                             ZOOM_DRIFT_TIME,
                             JOLT_TIME,
                             JOLT_POS_TARGET,
                             JOLT_ROT_TARGET,
                             LAST_FRAME,
                             ZOOM_ENERGY,
                             FOCUS_ENERGY,
                             ZOOM_CURRENT,
                             FOCUS_CURRENT,
                             FOCUS_DRIFT_CURRENT,
                             FOCUS_DRIFT_ENERGY,
                             ZOOM_DRIFT_CURRENT,
                             ZOOM_DRIFT_ENERGY,
                             JOLT_ROT_AMOUNT_ENERGY,
                             JOLT_POS_AMOUNT_ENERGY,
                             JOLT_POS_AMOUNT,
                             JOLT_ROT_AMOUNT,
                             JOLT_POS_PREV_AMOUNT,
                             JOLT_ROT_PREV_AMOUNT};
// JOLT_POS_OFFSET_SMOOTHED is absent because the reset keeps it. The test that checks this gives
// it a finite value of its own.
const Int32 kVectorState[] = {POS_ENERGY,
                              POS_CURRENT,
                              ROT_ENERGY,
                              ROT_CURRENT,
                              POS_SHAKE_ENERGY,
                              POS_SHAKE_CURRENT,
                              ROT_SHAKE_ENERGY,
                              ROT_SHAKE_CURRENT,
                              ROT_REFERENCE,
                              JOLT_POS_OFFSET,
                              JOLT_ROT_OFFSET,
                              JOLT_ROT_OFFSET_ENERGY,
                              JOLT_ROT_OFFSET_CURRENT};
// Base ids: a block's member is stored under base + member id. The target block is written only
// when the look-at runs, so with the look-at off its poison must survive the reset.
const Int32 kBlocks[] = {ROT_OVERSHOOT_BLOCK, POS_OVERSHOOT_BLOCK, TARGET_OVERSHOOT_BLOCK, ZOOM_OVERSHOOT_BLOCK,
                         FOCUS_OVERSHOOT_BLOCK};
// The full-state test expects 0.0 for each id in this list, so a member with another reset value
// needs an expectation of its own there.
const Int32 kBlockFloats[] = {OVERSHOOT_BOOST, OVERSHOOT_PULL_RAMP, OVERSHOOT_KEEP_RAMP, OVERSHOOT_LAST_MOVE,
                              OVERSHOOT_IMPULSE};
const Int32 kBlockVectors[] = {OVERSHOOT_CURRENT, OVERSHOOT_LAST_TARGET, OVERSHOOT_VELOCITY};

// Bools cannot hold NaN, so they are set to true, the opposite of what a full reset leaves. Links,
// ENABLE_TARGET and JOLT_POS_OFFSET_SMOOTHED are not touched, so a test may set those before or
// after. Call it after Build, which replaces the tag and with it the container.
void Poison(BaseContainer* data) {
  for (Int32 id : kFloatState) data->SetFloat(id, kNaN);
  for (Int32 id : kVectorState) data->SetVector(id, kNaNVector);
  data->SetBool(SHAKE_SPRING_BYPASS, true);
  for (Int32 base : kBlocks) {
    for (Int32 m : kBlockFloats) data->SetFloat(base + m, kNaN);
    for (Int32 m : kBlockVectors) data->SetVector(base + m, kNaNVector);
    data->SetBool(base + OVERSHOOT_MOVING, true);
  }
}

// Looking at x is enough because Poison fills all three components. Meant for vector entries.
Bool IsPoisoned(const BaseContainer& data, Int32 id) { return std::isnan(data.GetVector(id).x); }

// A NaN component fails too, since its difference is not within any tolerance. The checks are
// non-fatal, so one run reports all three components.
void ExpectNear(const Vector& a, const Vector& b, Float tol, const char* what) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

// The host keeps a camera's matrix as position, HPB and scale, so a matrix read back after
// SetMg differs from the one written by round-off.
void ExpectMatrixNear(const Matrix& a, const Matrix& b) {
  ExpectNear(a.off, b.off, kMatrixTolerance, "offset");
  ExpectNear(a.V1(), b.V1(), kMatrixTolerance, "x axis");
  ExpectNear(a.V2(), b.V2(), kMatrixTolerance, "y axis");
  ExpectNear(a.V3(), b.V3(), kMatrixTolerance, "z axis");
}

// A fatal assertion cannot be used in a function that returns a value, so a failed read is
// recorded and the caller goes on with whatever d holds, normally the empty GeData.
GeData Param(BaseObject* op, Int32 id) {
  GeData d;
  EXPECT_TRUE(op->GetParameter(DescID(id), d)) << "parameter " << id;
  return d;
}

// Public, so the cases of a table can arrange the rig themselves.
class CalcReset : public ModuleHostTest {
 public:
  // The plugin has to be started before Build, which allocates the tag by its plugin id. If a
  // fatal assertion fails in here, googletest skips the test body.
  void SetUp() override {
    ModuleHostTest::SetUp();
    ASSERT_TRUE(PluginStart());
    Build();
  }

  // A fresh document: the input camera under its parent, and the tag's camera carrying the tag.
  void Build() {
    // Table tests call Build once per case. Deleting the old document takes its objects along, so
    // pointers from the previous case, including a test's own focus or target object, must not be
    // used afterwards; the members are all reassigned below.
    if (doc_ != nullptr) host::DeleteDocument(doc_);
    // A read failure injected by the previous case would otherwise still be armed while the new
    // rig is built.
    host::Host::Get().faults.Reset();
    doc_ = host::NewDocument();
    BaseObject* parent = Add(Onull, kParentPos, kParentRot);
    input_ = Add(Ocamera, kInputPos, kInputRot, parent);
    input_->SetParameter(DescID(OBJECT_REL_SCALE), GeData(kInputScale));
    input_->SetParameter(DescID(CAMERA_FOCAL_LENGTH), GeData(kInputFocal));
    input_->SetParameter(DescID(CAMERA_FOCUS_DISTANCE), GeData(kInputFocus));
    rig_ = Add(Ocamera, kRigPos, kRigRot);
    tag_ = BaseTag::Alloc(TAG_PLUGIN_ID);
    ASSERT_NE(tag_, nullptr);
    rig_->InsertTag(tag_);
    vc_ = tag_->GetNodeData<VorbinCamClass>();
    // The tag's live container, not a copy: what a test writes here is what the reset reads, and
    // the results are read back through the same pointer.
    data_ = tag_->GetDataInstance();
    data_->SetLink(INPUT_CAMERA, input_);
    // The look-at is off by default, so the expected pose is the input camera's own rotation.
    // Tests that aim at a target switch it on themselves.
    data_->SetBool(ENABLE_TARGET, false);
    // Taken last, once the camera has its final pose. The stage test compares against it exactly
    // to tell an untouched camera from a moved one.
    rigBefore_ = rig_->GetMg();
  }

  // Position and rotation are relative to the parent, so for a child the global matrix differs
  // from the values passed. The document takes over the object; callers keep a borrowed pointer.
  BaseObject* Add(Int32 type, const Vector& pos, const Vector& rot, BaseObject* parent = nullptr) {
    BaseObject* op = BaseObject::Alloc(type);
    op->SetParameter(DescID(OBJECT_REL_POSITION), GeData(pos));
    op->SetParameter(DescID(OBJECT_REL_ROTATION), GeData(rot));
    doc_->InsertObject(op, parent);
    return op;
  }

  // Passes rig_ and doc_ as they are at the time of the call, which is how a case tries a null
  // camera or document: it clears the member first.
  void RunReset(ResetForm form = ResetForm::FULL) { vc_->SetToFrameZero(data_, rig_, doc_, form); }

  // Where the reset must put the camera when it follows the input camera.
  Vector InputPos() { return input_->GetMg().off; }
  // Of the equivalent HPB triples this takes the one nearest to zero. The reference is the zero
  // vector and not the camera's previous rotation, so the expected start does not depend on where
  // the camera was.
  Vector StartRotation() { return GetOptimalAngle(Vector(), MatrixToHPB(input_->GetMg())); }
  // Going through HPB drops the input's scale. The overshoot rotation is later compared exactly
  // with the angles of this matrix, so changing the steps or their order here can change the last
  // bits and fail that test.
  Matrix StartMatrix() {
    Matrix m = HPBToMatrix(StartRotation());
    m.off = InputPos();
    m.Normalize();
    return m;
  }

  BaseDocument* doc_ = nullptr;
  BaseObject* input_ = nullptr;
  BaseObject* rig_ = nullptr;
  BaseTag* tag_ = nullptr;
  VorbinCamClass* vc_ = nullptr;
  BaseContainer* data_ = nullptr;
  Matrix rigBefore_;
};

TEST_F(CalcReset, EveryStateEntryTakesItsResetValue) {
  Poison(data_);
  const Vector smoothedJolt(1.0, 2.0, 3.0);
  data_->SetVector(JOLT_POS_OFFSET_SMOOTHED, smoothedJolt);
  RunReset();

  const Vector pos = InputPos();
  const Vector rot = StartRotation();
  const Matrix m = StartMatrix();
  struct Entry {
    Int32 id;
    GeData value;
  };
  std::vector<Entry> expected = {
      {CLOCK_STEP, 0.0},
      {SHAKE_TIME, 0.0},
      {FOCUS_DRIFT_TIME, 0.0},
      {ZOOM_DRIFT_TIME, 0.0},
      {JOLT_TIME, 0.0},
      {LAST_FRAME, -1.0},
      {SHAKE_SPRING_BYPASS, false},
      {JOLT_POS_TARGET, 0.0},
      {JOLT_ROT_TARGET, 0.0},
      {ZOOM_ENERGY, 0.0},
      {FOCUS_ENERGY, 0.0},
      {FOCUS_DRIFT_CURRENT, 0.0},
      {FOCUS_DRIFT_ENERGY, 0.0},
      {ZOOM_DRIFT_CURRENT, 0.0},
      {ZOOM_DRIFT_ENERGY, 0.0},
      {JOLT_ROT_AMOUNT_ENERGY, 0.0},
      {JOLT_POS_AMOUNT_ENERGY, 0.0},
      {JOLT_POS_AMOUNT, 0.0},
      {JOLT_ROT_AMOUNT, 0.0},
      {JOLT_POS_PREV_AMOUNT, 0.0},
      {JOLT_ROT_PREV_AMOUNT, 0.0},
      // The offsets are stored as the Float 0.0, which reads as the zero vector.
      {JOLT_POS_OFFSET, 0.0},
      {JOLT_ROT_OFFSET, 0.0},
      {POS_ENERGY, Vector()},
      {ROT_ENERGY, Vector()},
      {POS_SHAKE_ENERGY, Vector()},
      {POS_SHAKE_CURRENT, Vector()},
      {ROT_SHAKE_ENERGY, Vector()},
      {ROT_SHAKE_CURRENT, Vector()},
      {JOLT_ROT_OFFSET_ENERGY, Vector()},
      {JOLT_ROT_OFFSET_CURRENT, Vector()},
      // Taken from the input camera.
      {POS_CURRENT, pos},
      {ROT_CURRENT, rot},
      {ROT_REFERENCE, rot},
      {ZOOM_CURRENT, kInputFocal},
      {FOCUS_CURRENT, kInputFocus},
      // The jolt low-pass: a new play starts without the last play's jolt.
      {JOLT_POS_OFFSET_SMOOTHED, Vector()},
  };
  const struct {
    Int32 base;
    Vector start;
  } blocks[] = {
      {POS_OVERSHOOT_BLOCK, pos},
      {ROT_OVERSHOOT_BLOCK, MatrixToHPB(m)},
      // Also without the look-at, so a look-at switched on later starts from rest.
      {TARGET_OVERSHOOT_BLOCK, MatrixToHPB(m)},
      {ZOOM_OVERSHOOT_BLOCK, Vector(kInputFocal, 0.0, 0.0)},
      {FOCUS_OVERSHOOT_BLOCK, Vector(kInputFocus, 0.0, 0.0)},
  };
  for (const auto& b : blocks) {
    expected.push_back({b.base + OVERSHOOT_CURRENT, b.start});
    expected.push_back({b.base + OVERSHOOT_LAST_TARGET, b.start});
    for (Int32 f : kBlockFloats) expected.push_back({b.base + f, 0.0});
    expected.push_back({b.base + OVERSHOOT_VELOCITY, 0.0});
    expected.push_back({b.base + OVERSHOOT_MOVING, false});
  }
  for (const Entry& e : expected) EXPECT_EQ(data_->GetData(e.id), e.value) << "state entry " << e.id;
}

// The expected axes are the input's global ones brought to unit length, so both the parent's turn
// and the dropped scale are covered.
TEST_F(CalcReset, CameraLandsOnTheInputCameraWithoutItsScale) {
  RunReset();
  const Matrix mi = input_->GetMg();
  const Matrix mc = rig_->GetMg();
  ExpectNear(mc.off, mi.off, kMatrixTolerance, "position");
  ExpectNear(mc.V1(), mi.V1().GetNormalized(), kMatrixTolerance, "x axis");
  ExpectNear(mc.V2(), mi.V2().GetNormalized(), kMatrixTolerance, "y axis");
  ExpectNear(mc.V3(), mi.V3().GetNormalized(), kMatrixTolerance, "z axis");
  EXPECT_EQ(Param(rig_, CAMERA_FOCAL_LENGTH), GeData(kInputFocal));
  EXPECT_EQ(Param(rig_, CAMERA_FOCUS_DISTANCE), GeData(kInputFocus));
}

TEST_F(CalcReset, CamerasOwnFocusObjectMovesIntoTheTag) {
  // A 3-4-5 triangle: the root of 600² + 800² is 1000, clearly apart from the input's own focus
  // distance of 500, so the two sources cannot be confused.
  const Vector offset(0.0, 600.0, 800.0);  // 1000 from the input camera
  BaseObject* focus = Add(Onull, Vector(), Vector());
  focus->SetMg(Matrix(InputPos() + offset, Vector(1, 0, 0), Vector(0, 1, 0), Vector(0, 0, 1)));
  rig_->GetDataInstance()->SetLink(CAMERA_FOCUS_OBJECT, focus);
  RunReset();

  EXPECT_EQ(rig_->GetDataInstance()->GetLink(CAMERA_FOCUS_OBJECT, doc_), nullptr);
  EXPECT_EQ(data_->GetLink(FOCUS_OBJECT, doc_), focus);
  // The follow starts on the object's distance; the camera shows the input's until the first step.
  EXPECT_NEAR(data_->GetFloat(FOCUS_CURRENT), 1000.0, kMatrixTolerance);
  EXPECT_NEAR(data_->GetVector(FOCUS_OVERSHOOT_BLOCK + OVERSHOOT_CURRENT).x, 1000.0, kMatrixTolerance);
  EXPECT_EQ(Param(rig_, CAMERA_FOCUS_DISTANCE), GeData(kInputFocus));
}

// The second reset takes a different path: the first has already moved the focus link from the
// camera to the tag, so this time the object is found on the tag.
TEST_F(CalcReset, TwoResetsLeaveWhatOneLeaves) {
  BaseObject* focus = Add(Onull, Vector(50.0, 0.0, 0.0), Vector());
  BaseObject* target = Add(Onull, Vector(0.0, 100.0, 900.0), Vector());
  rig_->GetDataInstance()->SetLink(CAMERA_FOCUS_OBJECT, focus);
  data_->SetLink(TARGET_OBJECT, target);
  // With the look-at off the target block would keep its NaN values, and the comparison of the two
  // containers could not hold.
  data_->SetBool(ENABLE_TARGET, true);
  Poison(data_);

  RunReset();
  // Copies, not references, since the second reset writes into the same live container and camera.
  const BaseContainer once = *data_;
  const BaseContainer cameraOnce = rig_->GetData();
  const Matrix matrixOnce = rig_->GetMg();
  RunReset();
  EXPECT_TRUE(*data_ == once);
  EXPECT_TRUE(rig_->GetData() == cameraOnce);
  EXPECT_EQ(rig_->GetMg(), matrixOnce);
}

TEST_F(CalcReset, JumpFormKeepsTheReplayedClocksAndTheBypass) {
  const Int32 kept[] = {SHAKE_TIME, FOCUS_DRIFT_TIME, ZOOM_DRIFT_TIME, JOLT_TIME, CLOCK_STEP};
  for (ResetForm form : {ResetForm::JUMP, ResetForm::FULL}) {
    const Bool jump = form == ResetForm::JUMP;
    SCOPED_TRACE(jump ? "jump" : "full");
    Poison(data_);
    // Replaces the NaN from Poison, because a kept value must be comparable. 12.5 is exact in
    // binary and differs from the 0.0 of a full reset, so one check serves both forms.
    for (Int32 id : kept) data_->SetFloat(id, 12.5);
    RunReset(form);
    for (Int32 id : kept) EXPECT_EQ(data_->GetFloat(id), jump ? 12.5 : 0.0) << "clock " << id;
    // Poison left the flag true: the jump form must not touch it, the full form must clear it.
    EXPECT_EQ(data_->GetBool(SHAKE_SPRING_BYPASS), jump);
    // Everything else is reset as on the start frame.
    EXPECT_EQ(data_->GetFloat(LAST_FRAME), -1.0);
    EXPECT_EQ(data_->GetVector(ROT_CURRENT), StartRotation());
    EXPECT_EQ(data_->GetFloat(ZOOM_CURRENT), kInputFocal);
    ExpectMatrixNear(rig_->GetMg(), StartMatrix());
  }
}

TEST_F(CalcReset, LookAtAimsOnlyWithATargetAndTheToggle) {
  const Vector ahead(300.0, 100.0, 400.0);
  const Vector steeplyBehind(-20.0, 500.0, -150.0);  // heading near pi, pitch near 75 degrees
  struct Case {
    const char* name;
    Bool target;
    Bool enable;
    Vector toTarget;
  } cases[] = {
      {"no target, look-at off", false, false, ahead},
      {"no target, look-at on", false, true, ahead},
      {"target, look-at off", true, false, ahead},
      {"target, look-at on", true, true, ahead},
      {"target steeply above and behind", true, true, steeplyBehind},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Build();
    BaseObject* target = Add(Onull, Vector(), Vector());
    target->SetMg(Matrix(InputPos() + c.toTarget, Vector(1, 0, 0), Vector(0, 1, 0), Vector(0, 0, 1)));
    if (c.target) data_->SetLink(TARGET_OBJECT, target);
    data_->SetBool(ENABLE_TARGET, c.enable);
    Poison(data_);
    RunReset();

    const Matrix mc = rig_->GetMg();
    ExpectNear(mc.off, InputPos(), kMatrixTolerance, "position");
    const Bool aimed = c.target && c.enable;
    if (aimed) {
      ExpectNear(mc.V3(), c.toTarget.GetNormalized(), kMatrixTolerance, "looks at the target");
      // A look-at never banks: the camera's x axis is level and its y axis points up.
      EXPECT_NEAR(mc.V1().y, 0.0, kMatrixTolerance);
      EXPECT_GT(mc.V2().y, 0.0);
      ExpectNear(data_->GetVector(TARGET_OVERSHOOT_BLOCK + OVERSHOOT_CURRENT), MatrixToHPB(mc), kMatrixTolerance,
                 "look-at block");
    } else {
      ExpectMatrixNear(mc, StartMatrix());
      // The look-at block at rest on the start rotation, ready for a look-at switched on later.
      ExpectNear(data_->GetVector(TARGET_OVERSHOOT_BLOCK + OVERSHOOT_CURRENT), MatrixToHPB(mc), kMatrixTolerance,
                 "look-at block");
    }
    ExpectNear(data_->GetVector(ROT_CURRENT), MatrixToHPB(mc), kMatrixTolerance, "rotation current");
    EXPECT_EQ(data_->GetVector(ROT_REFERENCE), data_->GetVector(ROT_CURRENT));
  }
}

TEST_F(CalcReset, TargetOnTheInputCameraGivesAFiniteRotation) {
  // The look-at direction is the zero vector: every axis of its matrix is zero.
  BaseObject* target = Add(Onull, Vector(), Vector());
  target->SetMg(Matrix(InputPos(), Vector(1, 0, 0), Vector(0, 1, 0), Vector(0, 0, 1)));
  data_->SetLink(TARGET_OBJECT, target);
  data_->SetBool(ENABLE_TARGET, true);
  RunReset();
  // Compared with == so that a NaN from normalising the zero direction fails. Zero angles mean an
  // unrotated camera, hence the +z axis below.
  EXPECT_EQ(data_->GetVector(ROT_CURRENT), Vector());
  const Matrix mc = rig_->GetMg();
  ExpectNear(mc.V3(), Vector(0.0, 0.0, 1.0), kMatrixTolerance, "looks along +z");
}

TEST_F(CalcReset, EachStageThatCannotRunLeavesWhatCameBefore) {
  // Declared in the order in which the reset gets there, and each stage includes the ones before
  // it. The checks below rely on this with >= and <, so a new stage must go in at its place in the
  // sequence.
  enum Stage { NOTHING, CLEARED, FOCUS_MOVED, CAMERA_MOVED, ZOOM_RESET, COMPLETE };
  struct Case {
    const char* name;
    Stage reached;
    void (*arrange)(CalcReset& t);
  } cases[] = {
      {"no camera", NOTHING, [](CalcReset& t) { t.rig_ = nullptr; }},
      {"no document", NOTHING, [](CalcReset& t) { t.doc_ = nullptr; }},
      {"no input camera", CLEARED, [](CalcReset& t) { t.data_->SetLink(INPUT_CAMERA, nullptr); }},
      {"input link names a tag", CLEARED, [](CalcReset& t) { t.data_->SetLink(INPUT_CAMERA, t.tag_); }},
      {"camera without a data container", CLEARED,
       [](CalcReset& t) { host::Host::Get().faults.FailDataInstance(t.rig_->GetUniqueId()); }},
      {"look-at toggle unreadable", FOCUS_MOVED,
       [](CalcReset&) { host::Host::Get().faults.FailContainerRead(ENABLE_TARGET); }},
      {"focal length unreadable", CAMERA_MOVED,
       [](CalcReset& t) { host::Host::Get().faults.FailParameterRead(t.input_->GetUniqueId(), CAMERA_FOCAL_LENGTH); }},
      {"focus distance unreadable", ZOOM_RESET,
       [](CalcReset& t) {
         // The failure is tied to the input camera and strikes after the zoom is done: the camera
         // ends with the input's focal length of 80 but keeps its own focus distance of 2000.
         host::Host::Get().faults.FailParameterRead(t.input_->GetUniqueId(), CAMERA_FOCUS_DISTANCE);
       }},
      {"everything readable", COMPLETE, [](CalcReset&) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Build();
    // Kept aside because a case may null the members. They are needed again for the checks, and
    // for the next Build, which deletes the old document only through doc_.
    BaseObject* rig = rig_;
    BaseDocument* doc = doc_;
    BaseObject* focus = Add(Onull, Vector(0.0, 0.0, 5000.0), Vector());
    // Has to come before arrange, since one case makes the camera's data container unavailable.
    rig->GetDataInstance()->SetLink(CAMERA_FOCUS_OBJECT, focus);
    Poison(data_);
    c.arrange(*this);
    RunReset();
    // Faults go before the checks, which read the same containers and parameters and would
    // otherwise fail themselves.
    host::Host::Get().faults.Reset();
    rig_ = rig;
    doc_ = doc;

    // Comparing two conditions tests both directions: the entry must have changed once its stage
    // was reached and must be unchanged if it was not. For NOTHING, LAST_FRAME is still NaN, so
    // the left side is false.
    EXPECT_EQ(data_->GetFloat(LAST_FRAME) == -1.0, c.reached >= CLEARED) << "state cleared";
    EXPECT_EQ(data_->GetLink(FOCUS_OBJECT, doc_) == focus, c.reached >= FOCUS_MOVED) << "focus object moved";
    EXPECT_EQ(rig_->GetDataInstance()->GetLink(CAMERA_FOCUS_OBJECT, doc_) == nullptr, c.reached >= FOCUS_MOVED);
    EXPECT_EQ(rig_->GetMg() == rigBefore_, c.reached < CAMERA_MOVED) << "camera moved";
    EXPECT_EQ(IsPoisoned(*data_, POS_OVERSHOOT_BLOCK + OVERSHOOT_CURRENT), c.reached < CAMERA_MOVED);
    EXPECT_EQ(IsPoisoned(*data_, ZOOM_OVERSHOOT_BLOCK + OVERSHOOT_CURRENT), c.reached < ZOOM_RESET);
    EXPECT_EQ(Param(rig_, CAMERA_FOCAL_LENGTH), GeData(c.reached >= ZOOM_RESET ? kInputFocal : kNewFocal));
    EXPECT_EQ(IsPoisoned(*data_, FOCUS_OVERSHOOT_BLOCK + OVERSHOOT_CURRENT), c.reached < COMPLETE);
    EXPECT_EQ(Param(rig_, CAMERA_FOCUS_DISTANCE), GeData(c.reached >= COMPLETE ? kInputFocus : kNewFocus));
    // Below CLEARED both values are still NaN, and from ZOOM_RESET on ZOOM_CURRENT holds the
    // input's 80, so zero is expected only in between.
    if (c.reached >= CLEARED && c.reached < ZOOM_RESET) {
      // The zoom and focus follows keep the cleared values, not stale ones.
      EXPECT_EQ(data_->GetFloat(ZOOM_CURRENT), 0.0);
      EXPECT_EQ(data_->GetFloat(FOCUS_CURRENT), 0.0);
    }
  }
}

}  // namespace
