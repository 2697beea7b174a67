// Tracks, curves, keys and the evaluation of a document.
#include "scene_fixture.h"

namespace scenetest {
namespace {

// Puts tracks, curves and keys on nodes of a fixture document and checks both what a curve returns
// and what evaluating a frame writes into parameters. NewCurve and Key build the animation. The
// curve tests then query it directly, while the evaluation tests run the document, where tracks
// write their values first and expression tags run afterwards in priority order. Faults, the event
// log and the message hook are shared state, so a test arms or clears them right before the call
// it measures. Frame numbers passed to EvaluateFrame meet the keys only while the document runs at
// kFps.
constexpr Int32 kFps = 30;
BaseTime Frame(Int32 f) { return BaseTime(f, kFps); }
// A two-level id: the parameter, then one component of it, so a track can drive X alone and leave
// Y and Z.
DescID Component(Int32 param, Int32 comp) { return DescID(DescLevel(param), DescLevel(comp)); }

using SceneCurveTest = SceneTest;

// Inserts the track before asking for its curve, which GetCurve creates on demand. Neither a track
// nor a curve fault may be armed here, since the track is used right after the check.
CCurve* NewCurve(BaseList2D* node, const DescID& id) {
  CTrack* t = CTrack::Alloc(node, id);
  EXPECT_NE(t, nullptr);
  node->InsertTrackSorted(t);
  return t->GetCurve();
}

// The assertion leaves only this helper, not the calling test. With `step` set, the value holds
// until the next key instead of blending towards it.
void Key(CCurve* c, Int32 frame, Float v, Bool step = false) {
  CKey* k = c->AddKey(Frame(frame));
  ASSERT_NE(k, nullptr);
  k->SetValue(c, v);
  k->SetStep(step);
}

TEST_F(SceneCurveTest, ValuesInterpolateAndHoldTheEnds) {
  CCurve* c = NewCurve(Insert(Onull, "N"), Component(OBJECT_REL_POSITION, VECTOR_X));
  EXPECT_EQ(c->GetValue(Frame(3)), 0.0);  // no keys
  Key(c, 20, 40.0);
  Key(c, 10, 100.0);  // keys stay sorted whatever the order of adding
  Key(c, 30, 70.0, true);
  Key(c, 40, -10.0);
  ASSERT_EQ(c->GetKeyCount(), 4);
  EXPECT_EQ(c->GetKey(0)->GetTime(), Frame(10));
  struct Case {
    Int32 frame;
    Float value;
  };
  // Frame 15 is halfway from 100 to 40, so 70; frame 29 is nine tenths from 40 to 70, so 67. The
  // step key at 30 holds 70 through frame 39, and times outside the keys take the nearest end key.
  for (const Case& k : {Case{-5, 100.0}, Case{10, 100.0}, Case{15, 70.0}, Case{20, 40.0}, Case{29, 67.0},
                        Case{30, 70.0}, Case{39, 70.0}, Case{40, -10.0}, Case{400, -10.0}}) {
    SCOPED_TRACE(k.frame);
    EXPECT_DOUBLE_EQ(c->GetValue(Frame(k.frame)), k.value);
  }
}

// Keys a few 2^-40 s apart: their differences are worked out past what a double holds exactly,
// and still give the fraction of the segment.
TEST_F(SceneCurveTest, ValuesInterpolateBetweenKeysOfFineTimes) {
  CCurve* c = NewCurve(Insert(Onull, "N"), Component(OBJECT_REL_POSITION, VECTOR_X));
  const auto Fine = [](Int64 n) { return BaseTime::FromFraction(n, Int64{1} << 40); };
  c->AddKey(Fine(1))->SetValue(c, 0.0);
  c->AddKey(Fine(5))->SetValue(c, 10.0);
  c->AddKey(BaseTime(1, 3))->SetValue(c, 20.0);
  EXPECT_EQ(c->GetValue(Fine(2)), 2.5);
  EXPECT_EQ(c->GetValue(Fine(5)), 10.0);
  EXPECT_DOUBLE_EQ(c->GetValue(BaseTime(1, 6)),
                   10.0 + 10.0 * (1.0 / 6.0 - 5.0 / 1099511627776.0) / (1.0 / 3.0 - 5.0 / 1099511627776.0));
}

// However the segment's fraction is worked out, it is the quotient of the two exact time
// differences as doubles, bit for bit: the last case's differences have numerators and
// denominators between 2^53 and 2^62, where a shortcut through unreduced doubles rounds apart.
TEST_F(SceneCurveTest, SegmentFractionsAreTheQuotientOfExactDifferences) {
  struct Case {
    Int64 an, ad, bn, bd, tn, td;
  };
  constexpr Float kFrom = 0.0;
  constexpr Float kTo = 100.0;
  for (const Case& k : {Case{1, 30, 7, 30, 2, 30}, Case{1, 3, 1, 6, 1, 4}, Case{5, 1 << 20, 1, 3, 1, 6},
                        Case{3366764392, 21867, 6646758801479, 244950, 1588385834939, 509400}}) {
    const BaseTime a = BaseTime::FromFraction(k.an, k.ad);
    const BaseTime b = BaseTime::FromFraction(k.bn, k.bd);
    const BaseTime t = BaseTime::FromFraction(k.tn, k.td);
    const BaseTime lo = a < b ? a : b;
    const BaseTime hi = a < b ? b : a;
    CCurve* c = NewCurve(Insert(Onull, "N"), Component(OBJECT_REL_POSITION, VECTOR_X));
    c->AddKey(lo)->SetValue(c, kFrom);
    c->AddKey(hi)->SetValue(c, kTo);
    SCOPED_TRACE(k.bn);
    EXPECT_EQ(c->GetValue(t), kFrom + (kTo - kFrom) * ((t - lo).Get() / (hi - lo).Get()));
  }
}

TEST_F(SceneCurveTest, AddKeyAtAnExistingTimeReturnsThatKey) {
  CCurve* c = NewCurve(Insert(Onull, "N"), DescID(OBJECT_USE_COLOR));
  Int32 i = -1;
  CKey* a = c->AddKey(Frame(10), &i);
  a->SetValue(c, 3.0);
  Int32 j = -1;
  // The fault stays armed through the lookup of the existing key and is spent on the first real
  // allocation, the key at frame 11, which leaves the count at 1.
  host::Host::Get().faults.Arm(hostsdk::FaultKind::KEY);
  EXPECT_EQ(c->AddKey(Frame(10), &j), a);  // nothing to make, so the armed fault does not hit
  EXPECT_EQ(i, j);
  EXPECT_EQ(c->AddKey(Frame(11)), nullptr);
  EXPECT_EQ(c->GetKeyCount(), 1);
  EXPECT_EQ(a->GetValue(), 3.0);
}

// Thousands of keys, added out of order across the curve's storage blocks: every key keeps its
// address (a write through the first pointer handed out shows in the curve), the curve stays
// sorted, and a copy or a flush starts storage of its own.
TEST_F(SceneCurveTest, ManyKeysKeepTheirAddressesAndOrder) {
  constexpr Int32 kKeys = 3000;
  constexpr Int32 kStride = 1201;  // prime to kKeys: every frame once, out of order
  BaseObject* op = Insert(Onull, "N");
  CCurve* c = NewCurve(op, Component(OBJECT_REL_POSITION, VECTOR_X));
  std::vector<CKey*> made(kKeys, nullptr);
  for (Int32 i = 0; i < kKeys; ++i) {
    const Int32 frame = static_cast<Int32>((static_cast<Int64>(i) * kStride) % kKeys);
    made[static_cast<size_t>(frame)] = c->AddKey(Frame(frame));
    ASSERT_NE(made[static_cast<size_t>(frame)], nullptr);
  }
  for (Int32 f = 0; f < kKeys; ++f) made[static_cast<size_t>(f)]->SetValue(c, 2.0 * f);
  ASSERT_EQ(c->GetKeyCount(), kKeys);
  for (Int32 f = 0; f < kKeys; ++f) {
    ASSERT_EQ(c->GetKey(f), made[static_cast<size_t>(f)]) << f;
    ASSERT_EQ(c->GetKey(f)->GetTime(), Frame(f));
  }
  EXPECT_EQ(c->GetValue(BaseTime(2 * 1000 + 1, 2 * kFps)), 2001.0);  // between frames 1000 and 1001

  BaseObject* copy = host::CloneObject(op);
  ASSERT_NE(copy, nullptr);
  CCurve* cc = copy->GetFirstCTrack()->GetCurve();
  cc->AddKey(Frame(kKeys))->SetValue(cc, -1.0);
  cc->GetKey(7)->SetValue(cc, -7.0);
  EXPECT_EQ(cc->GetKeyCount(), kKeys + 1);
  EXPECT_EQ(cc->GetKey(kKeys - 1)->GetValue(), 2.0 * (kKeys - 1));
  EXPECT_EQ(c->GetKeyCount(), kKeys);
  EXPECT_EQ(c->GetKey(7)->GetValue(), 14.0);
  BaseObject::Free(copy);

  c->FlushKeys();
  EXPECT_EQ(c->GetKeyCount(), 0);
  c->AddKey(Frame(3))->SetValue(c, 3.0);
  EXPECT_EQ(c->GetValue(Frame(0)), 3.0);
}

TEST_F(SceneCurveTest, FindKeySearchesExactlyOrBySide) {
  CCurve* c = NewCurve(Insert(Onull, "N"), DescID(OBJECT_USE_COLOR));
  Key(c, 10, 1.0);
  Key(c, 20, 2.0);
  // Starts at a value no search gives, so each check below proves the index was written.
  Int32 index = 99;
  EXPECT_EQ(c->FindKey(Frame(20), &index, FINDANIM::EXACT), c->GetKey(1));
  EXPECT_EQ(index, 1);
  // Without a mode the search is exact: a microsecond past frame 20 already misses, and a miss
  // sets the index to -1.
  EXPECT_EQ(c->FindKey(BaseTime(20.0 / 30.0 + 1e-6), &index), nullptr);
  EXPECT_EQ(index, -1);
  // A null index pointer is accepted. Frame 15 lies between the keys, so LEFT gives frame 10 and
  // RIGHT frame 20; beyond the end keys that side has nothing to give.
  EXPECT_EQ(c->FindKey(Frame(15), nullptr, FINDANIM::LEFT), c->GetKey(0));
  EXPECT_EQ(c->FindKey(Frame(15), nullptr, FINDANIM::RIGHT), c->GetKey(1));
  EXPECT_EQ(c->FindKey(Frame(5), nullptr, FINDANIM::LEFT), nullptr);
  EXPECT_EQ(c->FindKey(Frame(25), nullptr, FINDANIM::RIGHT), nullptr);
}

TEST_F(SceneCurveTest, AllocationFaults) {
  BaseObject* op = Insert(Onull, "N");
  // An armed fault fails one allocation. The first Alloc spends it, the second fails for its empty
  // id, and the third succeeds.
  host::Host::Get().faults.Arm(hostsdk::FaultKind::TRACK);
  EXPECT_EQ(CTrack::Alloc(op, DescID(OBJECT_USE_COLOR)), nullptr);
  EXPECT_EQ(CTrack::Alloc(op, DescID()), nullptr);
  CTrack* t = CTrack::Alloc(op, DescID(OBJECT_USE_COLOR));
  ASSERT_NE(t, nullptr);
  op->InsertTrackSorted(t);
  // With creation switched off, a track that has no curve yet answers null. This must be asked
  // before the calls below make one.
  EXPECT_EQ(t->GetCurve(CCURVE::CURVE, false), nullptr);
  host::Host::Get().faults.Arm(hostsdk::FaultKind::CURVE);
  EXPECT_EQ(t->GetCurve(), nullptr);
  CCurve* c = t->GetCurve();
  ASSERT_NE(c, nullptr);
  // Once made, the curve is kept, and later calls return the same one.
  EXPECT_EQ(t->GetCurve(), c);
}

TEST_F(SceneCurveTest, TracksSortByIdAndFreeWhileWalking) {
  BaseObject* cam = Insert(Ocamera, "Cam");
  // The order a bake creates them in.
  const DescID ids[] = {DescID(CAMERA_FOCUS_DISTANCE),
                        DescID(CAMERA_FOCAL_LENGTH),
                        Component(OBJECT_REL_POSITION, VECTOR_X),
                        Component(OBJECT_REL_POSITION, VECTOR_Y),
                        Component(OBJECT_REL_ROTATION, VECTOR_Z),
                        DescID(OBJECT_DISPLAY_COLOR),
                        Component(OBJECT_REL_ROTATION, VECTOR_X)};
  for (const DescID& id : ids) NewCurve(cam, id);
  std::vector<DescID> order;
  for (CTrack* t = cam->GetFirstCTrack(); t != nullptr; t = t->GetNext()) order.push_back(t->GetDescriptionID());
  // Ordered by parameter first and by component within it, so rotation X comes before Z although
  // it was added last.
  const std::vector<DescID> sorted = {DescID(CAMERA_FOCAL_LENGTH),
                                      Component(OBJECT_REL_POSITION, VECTOR_X),
                                      Component(OBJECT_REL_POSITION, VECTOR_Y),
                                      Component(OBJECT_REL_ROTATION, VECTOR_X),
                                      Component(OBJECT_REL_ROTATION, VECTOR_Z),
                                      DescID(OBJECT_DISPLAY_COLOR),
                                      DescID(CAMERA_FOCUS_DISTANCE)};
  EXPECT_EQ(order, sorted);
  EXPECT_NE(cam->FindCTrack(Component(OBJECT_REL_ROTATION, VECTOR_Z)), nullptr);
  EXPECT_EQ(cam->FindCTrack(Component(OBJECT_REL_ROTATION, VECTOR_Y)), nullptr);

  // An un-bake walks the list and frees what it matches.
  for (CTrack* t = cam->GetFirstCTrack(); t != nullptr;) {
    // Read before the track may be freed, as `t` can't be followed afterwards.
    CTrack* next = t->GetNext();
    // Only the first level is compared, so one test matches every component of position or
    // rotation.
    const Int32 first = t->GetDescriptionID()[0].id;
    if (first == OBJECT_REL_POSITION || first == OBJECT_REL_ROTATION || first == CAMERA_FOCAL_LENGTH) {
      // Free also sets the caller's pointer to null, so the walk has to go on from `next`.
      CTrack::Free(t);
      EXPECT_EQ(t, nullptr);
    }
    t = next;
  }
  order.clear();
  for (CTrack* t = cam->GetFirstCTrack(); t != nullptr; t = t->GetNext()) order.push_back(t->GetDescriptionID());
  EXPECT_EQ(order, (std::vector<DescID>{DescID(OBJECT_DISPLAY_COLOR), DescID(CAMERA_FOCUS_DISTANCE)}));
}

using SceneEvaluationTest = SceneTest;

TEST_F(SceneEvaluationTest, TracksSetParametersAtTheDocumentTime) {
  BaseObject* cam = Insert(Ocamera, "Cam");
  cam->SetParameter(DescID(OBJECT_REL_POSITION), GeData(Vector(0.0, 5.0, 6.0)));
  // Drives X only: at frame 5 it gives 50, halfway from 0 to 100, and Y and Z keep the 5 and 6 set
  // above.
  CCurve* x = NewCurve(cam, Component(OBJECT_REL_POSITION, VECTOR_X));
  Key(x, 0, 0.0);
  Key(x, 10, 100.0);
  CCurve* focal = NewCurve(cam, DescID(CAMERA_FOCAL_LENGTH));
  Key(focal, 0, 50.0);
  NewCurve(cam, DescID(CAMERA_FOCUS_DISTANCE));  // emptied by a key backup: animates nothing

  // Data keys on a tag: Bool, string and link parameters jump at their keys.
  BaseObject* target = Insert(Onull, "Target");
  BaseTag* tag = AddTag(cam);
  CCurve* toggle = NewCurve(tag, DescID(kToggle));
  toggle->AddKey(Frame(0))->SetGeData(toggle, GeData(false));
  toggle->AddKey(Frame(10))->SetGeData(toggle, GeData(true));
  CCurve* note = NewCurve(tag, DescID(6901));
  note->AddKey(Frame(5))->SetGeData(note, GeData(String("late")));
  CCurve* link = NewCurve(tag, DescID(kTarget));
  link->AddKey(Frame(8))->SetGeData(link, GeData(static_cast<BaseList2D*>(target)));

  ASSERT_TRUE(host::EvaluateFrame(doc_, 5));
  EXPECT_EQ(Position(cam), Vector(50.0, 5.0, 6.0));
  EXPECT_EQ(cam->GetDataInstance()->GetFloat(CAMERA_FOCAL_LENGTH), 50.0);
  // The value the camera has without animation; a track with no keys must not overwrite it with
  // the 0 an empty curve returns.
  EXPECT_EQ(cam->GetDataInstance()->GetFloat(CAMERA_FOCUS_DISTANCE), 2000.0);
  // Fetched once and read after each evaluation, so evaluating must write into this container and
  // not replace it.
  const BaseContainer* bc = tag->GetDataInstance();
  EXPECT_FALSE(bc->GetBool(kToggle));
  EXPECT_EQ(bc->GetString(6901), String("late"));
  EXPECT_EQ(bc->GetLink(kTarget, doc_), target);  // before its only key the first key holds

  // One frame before the second key the Bool is still false: data keys jump and don't blend.
  ASSERT_TRUE(host::EvaluateFrame(doc_, 9));
  EXPECT_FALSE(bc->GetBool(kToggle));
  ASSERT_TRUE(host::EvaluateFrame(doc_, 10));
  EXPECT_TRUE(bc->GetBool(kToggle));
  EXPECT_EQ(bc->GetData(kToggle).GetType(), DA_LONG);
}

// A curve animates by its keys' data while any key holds some: set through any key (whatever
// curve the caller names), taken away again, carried into a copy, dropped with the keys.
TEST_F(SceneEvaluationTest, ACurveJumpsWhileAnyKeyHoldsData) {
  BaseObject* op = Insert(Onull, "N");
  CCurve* x = NewCurve(op, Component(OBJECT_REL_POSITION, VECTOR_X));
  Key(x, 0, 0.0);
  Key(x, 10, 100.0);
  const auto xAt = [this](BaseObject* o, Int32 frame) {
    EXPECT_TRUE(host::EvaluateFrame(doc_, frame));
    return Position(o).x;
  };
  EXPECT_EQ(xAt(op, 5), 50.0);  // Float keys interpolate
  x->GetKey(1)->SetGeData(nullptr, GeData(7.0));
  EXPECT_EQ(xAt(op, 5), 0.0);  // the last key at or before, its value without data
  EXPECT_EQ(xAt(op, 10), 7.0);
  BaseObject* copy = host::CloneObject(op);
  ASSERT_NE(copy, nullptr);
  doc_->InsertObject(copy);
  x->GetKey(1)->SetGeData(x, GeData());
  EXPECT_EQ(xAt(op, 5), 50.0);
  EXPECT_EQ(xAt(copy, 5), 0.0);
  CCurve* cx = copy->GetFirstCTrack()->GetCurve();
  cx->FlushKeys();
  Key(cx, 0, 0.0);
  Key(cx, 10, 10.0);
  EXPECT_EQ(xAt(copy, 5), 5.0);
}

TEST_F(SceneEvaluationTest, ATrackMadeWithComponentZeroIsTheParametersOwn) {
  // Tracks rebuilt from saved (parameter, component) pairs: a one-level parameter saved component 0.
  BaseObject* cam = Insert(Ocamera, "Cam");
  // The trailing component 0 is dropped, so the track is found under the one-level id and reports
  // that id as its own.
  CCurve* focus = NewCurve(cam, DescID(DescLevel(CAMERA_FOCUS_DISTANCE), DescLevel(0)));
  Key(focus, 0, 750.0);
  CTrack* t = cam->FindCTrack(DescID(CAMERA_FOCUS_DISTANCE));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->GetDescriptionID(), DescID(CAMERA_FOCUS_DISTANCE));
  ASSERT_TRUE(host::EvaluateFrame(doc_, 0));
  EXPECT_EQ(cam->GetDataInstance()->GetFloat(CAMERA_FOCUS_DISTANCE), 750.0);
}

// B at -5 runs first; A and C share 10 and keep document order. The passive tag must not run,
// though its -100 would put it ahead of all.
TEST_F(SceneEvaluationTest, ExpressionsRunAfterTracksInPriorityOrder) {
  struct Spec {
    const char* name;
    Int32 type;
    Int32 priority;
  };
  const Spec specs[] = {{"A", kProbeTag, 10}, {"B", kProbeTag, -5}, {"skip", kPassiveTag, -100}, {"C", kProbeTag, 10}};
  BaseObject* prev = nullptr;
  for (const Spec& s : specs) {
    BaseObject* op = BaseObject::Alloc(Onull);
    doc_->InsertObject(op, nullptr, prev);  // document order = the order of specs
    prev = op;
    CCurve* x = NewCurve(op, Component(OBJECT_REL_POSITION, VECTOR_X));
    Key(x, 0, 7.0);
    BaseTag* tag = AddTag(op, s.type);
    tag->SetName(s.name);
    GeData v;
    // The priority sits inside a custom data value, so it is read into `v`, changed there and set
    // back as a whole.
    ASSERT_TRUE(tag->GetParameter(DescID(EXPRESSION_PRIORITY), v));
    static_cast<PriorityData*>(v.GetCustomDataType(CUSTOMDATATYPE_PRIORITY))
        ->SetPriorityValue(PRIORITYVALUE_PRIORITY, GeData(s.priority));
    ASSERT_TRUE(tag->SetParameter(DescID(EXPRESSION_PRIORITY), v));
  }
  // Creating the tags logs events too; without this the check that only "execute" was logged would
  // fail.
  Events().clear();
  ASSERT_TRUE(host::EvaluateFrame(doc_, 0));
  std::vector<std::string> ran;
  for (const ProbeEvent& e : Events()) {
    ASSERT_EQ(e.what, "execute");
    ran.push_back(e.tagName + ":" + std::to_string(e.id));
    // `seen` must be the 7 the track's key holds, which shows the tracks had written before this
    // tag ran.
    EXPECT_EQ(e.seen, 7.0) << e.tagName << " ran before the animation pass";
  }
  EXPECT_EQ(ran, (std::vector<std::string>{"B:-5", "A:10", "C:10"}));
}

TEST_F(SceneEvaluationTest, AMessageMayEvaluateTheDocument) {
  BaseObject* cam = Insert(Ocamera, "Cam");
  BaseTag* tag = AddTag(cam);
  CCurve* x = NewCurve(cam, Component(OBJECT_REL_POSITION, VECTOR_X));
  Key(x, 0, 0.0);
  Key(x, 90, 90.0);
  // A bake: step the document from inside the tag's Message and read the camera each frame.
  std::vector<Float> seen;
  MessageHook() = [&](BaseTag* t, Int32 type, void*) {
    // Other messages reach the hook as well and must not step the document.
    if (type != MSG_DESCRIPTION_COMMAND) return;
    BaseDocument* doc = t->GetDocument();
    for (Int32 f = 0; f <= 3; ++f) {
      doc->SetTime(Frame(f));
      // Runs the passes from within a message. The position is read only after them, so it belongs
      // to frame `f`.
      doc->ExecutePasses(nullptr, true, true, true, BUILDFLAGS::NONE);
      seen.push_back(Position(t->GetObject()).x);
    }
  };
  Events().clear();
  ASSERT_TRUE(host::UserPressButton(tag, DescID(kPress)));
  // The curve rises from 0 to 90 over 90 frames, so X equals the frame number.
  EXPECT_EQ(seen, (std::vector<Float>{0.0, 1.0, 2.0, 3.0}));
  Int32 executes = 0;
  for (const ProbeEvent& e : Events()) executes += e.what == "execute" ? 1 : 0;
  // One execution for each of the four frames stepped inside the message.
  EXPECT_EQ(executes, 4);
}

TEST_F(SceneEvaluationTest, SettingsAreACopyWithTheFrameRate) {
  host::SetDocumentFps(doc_, 25);
  BaseContainer s = doc_->GetData(DOCUMENTSETTINGS::GENERAL);
  EXPECT_EQ(s.GetInt32(DOCUMENT_FRAME_RATE), 25);
  EXPECT_EQ(doc_->GetFps(), 25);
  // Changes the copy only; the document still answers 25.
  s.SetInt32(DOCUMENT_FRAME_RATE, 99);
  EXPECT_EQ(doc_->GetData(DOCUMENTSETTINGS::GENERAL).GetInt32(DOCUMENT_FRAME_RATE), 25);

  // This fault is a switch that lasts until reset, unlike an armed one that is spent on a single
  // call.
  host::Host::Get().faults.emptySettings = true;
  EXPECT_EQ(doc_->GetData(DOCUMENTSETTINGS::GENERAL).GetCount(), 0);
  host::Host::Get().faults.emptySettings = false;
  // Reaches the document's own settings, so the removal shows in copies taken afterwards.
  host::DocumentSettings(doc_)->RemoveData(DOCUMENT_FRAME_RATE);
  EXPECT_FALSE(doc_->GetData(DOCUMENTSETTINGS::GENERAL).Contains(DOCUMENT_FRAME_RATE));

  // A first frame after the last is kept: a range without frames, not a range of one.
  host::SetDocumentTimeRange(doc_, Frame(10), Frame(5));
  EXPECT_EQ(doc_->GetMinTime(), Frame(10));
  EXPECT_EQ(doc_->GetMaxTime(), Frame(5));
}

}  // namespace
}  // namespace scenetest
