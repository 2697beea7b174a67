// Scene files into host documents and back, with the test module loaded through the host's loader.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>

#include "host/host.h"
#include "host/loader.h"
#include "host/scene.h"
#include "scene_doc.h"
#include "scene_text.h"
#include "testmodule_ids.h"
#include "vchost_run.h"

namespace vchost {
namespace {

namespace fs = std::filesystem;

using e2e::ReadText;

// The whole document as text, written with the host's own calls (not the capture code), links as
// positions in the object walk, floats in hex so any change of a bit shows.
class Describer {
 public:
  // Unique IDs differ between two documents built from the same scene, so index_ turns an object's
  // ID into its position in the walk. The first object found prints as #0 in both documents, which
  // lets their descriptions be compared as plain text.
  explicit Describer(BaseDocument* doc) : doc_(doc), objects_(host::CollectObjects(doc)) {
    for (size_t i = 0; i < objects_.size(); ++i) index_[objects_[i]->GetUniqueId()] = static_cast<int>(i);
  }

  // The text is gathered in out_, which is not cleared here, so a Describer gives one description.
  // The tests make a fresh one on both sides of a comparison.
  std::string Text() {
    const Int32 fps = doc_->GetFps();
    out_ << "fps " << fps << " range " << Time(doc_->GetMinTime()) << " " << Time(doc_->GetMaxTime()) << " now "
         << Time(doc_->GetTime()) << "\n";
    BaseDraw* bd = doc_->GetActiveBaseDraw();
    // For the active tag this line tells just whether there is one. Which tag it is has to be
    // checked apart, as the round-trip test does with GetActiveTag.
    out_ << "view " << (bd == nullptr ? "none" : Node(bd->GetSceneCamera(doc_))) << " active "
         << Node(doc_->GetActiveObject()) << " tag " << (doc_->GetActiveTag() != nullptr) << "\n";
    for (BaseObject* op : objects_) {
      out_ << "object " << Node(op) << " type " << op->GetType() << " up " << Node(op->GetUp()) << " name "
           << op->GetName().GetUtf8() << " mode " << op->GetEditorMode() << "\n";
      // A parameter that the object does not answer to gets no line, so the same list serves
      // cameras and nulls. A parameter missing from this list can change without the description
      // showing it.
      for (Int32 id : {903, 904, 905, 907, 908, 500, 1006, 1010, 1130}) {
        GeData d;
        if (op->GetParameter(DescID(id), d)) out_ << "  " << id << " " << Value(d) << "\n";
      }
      Tracks(op);
      for (BaseTag* t = op->GetFirstTag(); t != nullptr; t = t->GetNext()) {
        GeData pr;
        t->GetParameter(DescID(EXPRESSION_PRIORITY), pr);
        out_ << "  tag " << t->GetType() << " " << t->GetName().GetUtf8() << " " << Value(pr) << "\n";
        // Wrapping the tag's container in a GeData sends it through the same recursion as the
        // containers nested inside it.
        out_ << "  container " << Value(GeData(t->GetData())) << "\n";
        Tracks(t);
      }
    }
    return out_.str();
  }

 private:
  BaseDocument* doc_;
  std::vector<BaseObject*> objects_;
  std::map<UInt64, int> index_;
  std::ostringstream out_;

  // %a writes the exact binary value, so two numbers that differ in their last bit, or 0 and -0,
  // give different text where a rounded decimal could hide it.
  static std::string Hex(Float f) {
    if (std::isnan(f)) return "nan";  // a file cannot tell one NaN from another
    char b[64];
    std::snprintf(b, sizeof b, "%a", f);
    return b;
  }
  static std::string Vec(const Vector& v) { return Hex(v.x) + "," + Hex(v.y) + "," + Hex(v.z); }
  static std::string Time(const BaseTime& t) {
    return std::to_string(t.GetNumerator()) + "/" + std::to_string(t.GetDenominator());
  }
  // "#-" is no node at all and "#?" is a node the object walk did not meet, so an empty link and
  // one to something outside the walk stay apart in the text.
  std::string Node(BaseList2D* n) const {
    if (n == nullptr) return "#-";
    auto it = index_.find(n->GetUniqueId());
    return it == index_.end() ? "#?" : "#" + std::to_string(it->second);
  }

  // The leading type number keeps an integer 2 and a real 2.0 apart even where their digits would
  // match. A type without a case below prints its number alone, so a change in such a value goes
  // unseen until a case is added.
  std::string Value(const GeData& d) const {
    const std::string t = std::to_string(d.GetType()) + ":";
    switch (d.GetType()) {
      case DA_LONG:
        return t + std::to_string(d.GetInt32());
      case DA_LLONG:
        return t + std::to_string(d.GetInt64());
      case DA_REAL:
        return t + Hex(d.GetFloat());
      case DA_VECTOR:
        return t + Vec(d.GetVector());
      case DA_MATRIX: {
        const Matrix m = d.GetMatrix();
        return t + Vec(m.off) + ";" + Vec(m.sqmat_v1) + ";" + Vec(m.sqmat_v2) + ";" + Vec(m.sqmat_v3);
      }
      case DA_STRING:
        return t + d.GetString().GetUtf8();
      case DA_FILENAME:
        return t + d.GetFilename().GetString().GetUtf8();
      case DA_TIME:
        return t + Time(d.GetTime());
      case DA_ALIASLINK:
        // The link is resolved in this document and printed by position: links in two documents
        // match when their targets stand at the same place in the walk.
        return t + Node(d.GetLink(doc_));
      case DA_CONTAINER: {
        const BaseContainer* bc = d.GetContainerPtr();
        std::string s = t + "id" + std::to_string(bc->GetId()) + "{";
        Int32 id = 0;
        const GeData* item = nullptr;
        // Entries are read by index, in the order the container holds them, so a changed order
        // shows as well as a changed value. The loop ends when GetIndex finds no entry at i.
        for (Int32 i = 0; bc->GetIndex(i, &id, &item); ++i) s += std::to_string(id) + "=" + Value(*item) + " ";
        return s + "}";
      }
      case CUSTOMDATATYPE_PRIORITY:
        // The cast relies on the case label: the data is known to be of this custom type here. The
        // pointer stays owned by d.
        return t + std::to_string(
                       static_cast<const PriorityData*>(d.GetCustomDataType(CUSTOMDATATYPE_PRIORITY))->GetPriority());
      case CUSTOMDATATYPE_SPLINE: {
        const auto* sd = static_cast<const SplineData*>(d.GetCustomDataType(CUSTOMDATATYPE_SPLINE));
        std::string s = t;
        for (Int32 i = 0; i < sd->GetKnotCount(); ++i) {
          const CustomSplineKnot* k = sd->GetKnot(i);
          s += "[" + Vec(k->vPos) + ";" + Vec(k->vTangentLeft) + ";" + Vec(k->vTangentRight) + ";" +
               std::to_string(k->lFlagsSettings) + "]";
        }
        return s;
      }
      default:
        return t;
    }
  }

  // Used for objects and for tags alike. Tracks and keys are written in stored order, so the order
  // counts in a comparison too.
  void Tracks(BaseList2D* node) {
    for (CTrack* t = node->GetFirstCTrack(); t != nullptr; t = t->GetNext()) {
      const DescID id = t->GetDescriptionID();
      out_ << "  track";
      // A track on one component of a vector has more than one level, such as position and then X,
      // so the whole path is written, not just its first ID.
      for (Int32 l = 0; l < id.GetDepth(); ++l) out_ << " " << id[l].id << "/" << id[l].dtype << "/" << id[l].creator;
      out_ << "\n";
      // The false asks for an existing curve without making one, so describing a document does not
      // change it. A track without a curve prints its path and no keys.
      CCurve* c = t->GetCurve(CCURVE::CURVE, false);
      for (Int32 k = 0; c != nullptr && k < c->GetKeyCount(); ++k) {
        CKey* key = c->GetKey(k);
        // A key carries a number or, for parameters such as links, a piece of data. Both are
        // written, so a key that lost its data shows even if its number is the same.
        out_ << "    key " << Time(key->GetTime()) << " " << Hex(key->GetValue()) << " " << Value(key->GetGeData())
             << (key->IsStep() ? " step" : "") << "\n";
      }
    }
  }
};

// The host and the test module are set up once for a whole suite, and documents are cleared after
// each test. SceneDocFaults derives from this class but is a suite of its own, so the static
// set-up and tear-down run for it again. Tear-down must therefore leave loader_ and the folder
// ready to be made anew.
class SceneDoc : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    host::Host& h = host::Host::Get();
    h.Install();
    // The process ID in the path keeps test processes that run at the same time out of each
    // other's folder.
    prefs_ = fs::temp_directory_path() / ("vchost_scene_doc_" + std::to_string(::getpid())) / "prefs";
    fs::create_directories(prefs_);
    h.env.prefsFolder = Filename(String(prefs_.string()));
    loader_ = new host::ModuleLoader();
    std::string err;
    ASSERT_TRUE(loader_->Load(Filename(VC_TESTMODULE), &err)) << err;
  }
  // Documents go before the loader because tags in them may be plug-ins from the module it loaded.
  // The folder named after the process is removed with prefs inside it, and the error code keeps a
  // failed removal from throwing.
  static void TearDownTestSuite() {
    host::DeleteAllDocuments();
    delete loader_;
    loader_ = nullptr;
    std::error_code ec;
    fs::remove_all(prefs_.parent_path(), ec);
  }
  // The tests do not delete the documents they build. This clears them, also when an ASSERT has
  // ended a test early.
  void TearDown() override { host::DeleteAllDocuments(); }

  // An ASSERT cannot be used in a function that returns a value, so a parse error is recorded as a
  // failure and the test goes on with an empty scene. The path is the name that appears in
  // formatted errors and warnings.
  static SceneFile ParseOk(const std::string& text, const std::string& path = "/s/scene.json") {
    ParseResult p = ParseScene(e2e::Versioned(text), path);
    EXPECT_TRUE(p.scene) << p.error.Format();
    return p.scene ? *p.scene : SceneFile{};
  }

  static host::ModuleLoader* loader_;
  static fs::path prefs_;
};
host::ModuleLoader* SceneDoc::loader_ = nullptr;
fs::path SceneDoc::prefs_;

const char* kRoundTripScene = VC_SOURCE_DIR "/tests/e2e/scenes/roundtrip.json";

TEST_F(SceneDoc, CaptureThenBuildKeepsTheWholeDocument) {
  const BuildResult first = BuildDocument(ParseOk(ReadText(kRoundTripScene), kRoundTripScene));
  ASSERT_NE(first.doc, nullptr) << first.error.Format();
  std::vector<std::string> warnings;
  // The capture reads the built document and not the parsed scene, so a value must get through the
  // build, the capture, the writer and the parser to come out equal below.
  const std::string text = WriteScene(CaptureDocument(first.doc, &warnings, &first.refs));
  // The message is evaluated only when the expectation fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(warnings.empty()) << warnings.front();
  const BuildResult second = BuildDocument(ParseOk(text));
  ASSERT_NE(second.doc, nullptr) << second.error.Format() << "\n" << text;
  EXPECT_EQ(Describer(second.doc).Text(), Describer(first.doc).Text()) << text;

  // The copy is the file's document, not merely equal to something the capture lost on both sides.
  BaseDocument* doc = second.doc;
  EXPECT_EQ(doc->GetFps(), 25);
  // Frame -2 at 25 frames a second: a document may start before zero, and the sign must survive
  // the file.
  EXPECT_EQ(doc->GetMinTime(), BaseTime(-2, 25));
  EXPECT_EQ(doc->GetTime(), BaseTime(3, 25));
  BaseObject* cam = doc->GetFirstObject();
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(doc->GetActiveBaseDraw()->GetSceneCamera(doc), cam);
  BaseObject* n1 = cam->GetDown();
  BaseObject* n2 = cam->GetNext();
  ASSERT_TRUE(n1 != nullptr && n2 != nullptr);
  EXPECT_EQ(doc->GetActiveObject(), n2);
  EXPECT_EQ(n1->GetEditorMode(), 1);
  GeData focus;
  ASSERT_TRUE(cam->GetParameter(DescID(CAMERA_FOCUS_OBJECT), focus));
  EXPECT_EQ(focus.GetLink(doc), n2);

  BaseTag* tag = cam->GetFirstTag();
  ASSERT_NE(tag, nullptr);
  EXPECT_EQ(doc->GetActiveTag(), tag);
  EXPECT_EQ(tag->GetName().GetUtf8(), "Shaky");
  const BaseContainer bc = tag->GetData();
  EXPECT_EQ(bc.GetLink(5000, doc), n1);
  // Just the type is checked: the entry must come back as a link and not disappear or turn into
  // another kind of value.
  EXPECT_EQ(bc.GetData(5008).GetType(), DA_ALIASLINK);
  // The escapes are a two-byte and a three-byte UTF-8 character, spelled as bytes so the test does
  // not depend on the encoding of the source.
  EXPECT_EQ(bc.GetString(5003).GetUtf8(), "text \xC3\xA9\xE4\xB8\xAD");
  EXPECT_EQ(bc.GetInt32(-5), 1);
  const BaseContainer inner = bc.GetContainer(5001);
  EXPECT_EQ(inner.GetId(), 12);
  EXPECT_EQ(inner.GetTime(3), BaseTime(7, 25));
  // This is -(2^53 + 1), which a double cannot hold. Had the number passed through a double on its
  // way to the file or back, it would read -9007199254740992 here.
  EXPECT_EQ(inner.GetContainer(4).GetInt64(1), -9007199254740993);

  CTrack* track = tag->FindCTrack(DescID(5000));
  ASSERT_NE(track, nullptr);
  CCurve* curve = track->GetCurve(CCURVE::CURVE, false);
  ASSERT_NE(curve, nullptr);
  ASSERT_EQ(curve->GetKeyCount(), 2);
  // Links held by keys must resolve in the new document as well: n2 is the object of the second
  // document, not its twin in the first.
  EXPECT_EQ(curve->GetKey(1)->GetGeData().GetLink(doc), n2);
  CTrack* x = cam->FindCTrack(DescID(DescLevel(OBJECT_REL_POSITION), DescLevel(VECTOR_X)));
  ASSERT_NE(x, nullptr);
  ASSERT_EQ(x->GetCurve(CCURVE::CURVE, false)->GetKeyCount(), 3);
  EXPECT_TRUE(x->GetCurve(CCURVE::CURVE, false)->GetKey(1)->IsStep());

  // Both documents play alike: tracks drive the camera, then the tag moves it by its animated step.
  for (Int32 f = 0; f <= 12; ++f) {
    // The documents are advanced in step over frames 0 to 12, so state that a tag gathers from
    // frame to frame has the same history in both when they are compared again.
    host::EvaluateFrame(first.doc, f);
    host::EvaluateFrame(second.doc, f);
  }
  EXPECT_EQ(Describer(second.doc).Text(), Describer(first.doc).Text());
  EXPECT_EQ(tag->GetData().GetInt32(TESTTAG_COUNT), 13);  // 13 frames: a loaded tag is not evaluated as it is added
}

// One scene that must not build. The pointer has to match the reported place exactly, while the
// message need only be contained in the reported one. The name in what becomes the test's name, so
// it must be unique and made of letters, digits and spaces.
struct BuildFault {
  const char* what;
  const char* objects;  // the scene's "objects" array
  const char* pointer;
  const char* message;
};

class SceneDocFaults : public SceneDoc, public ::testing::WithParamInterface<BuildFault> {};

// Alike whether the scene is kept (BuildDocument) or moved into the document as vchost loads it.
TEST_P(SceneDocFaults, AreRefusedWithTheirFieldAndLeaveNothingBehind) {
  const BuildFault& c = GetParam();
  for (const bool move : {false, true}) {
    // The scene is parsed afresh in both passes, because MoveIntoDocument may take its contents
    // and leave nothing for a second build.
    SceneFile scene = ParseOk(std::string("{\"objects\": ") + c.objects + "}");
    const BuildResult r = move ? MoveIntoDocument(&scene) : BuildDocument(scene);
    SCOPED_TRACE(move ? "moved" : "kept");
    EXPECT_EQ(r.doc, nullptr) << c.what;
    EXPECT_EQ(r.error.where.pointer, c.pointer) << c.what << ": " << r.error.Format();
    EXPECT_NE(r.error.message.find(c.message), std::string::npos) << c.what << ": " << r.error.Format();
    // A JSON pointer alone is not enough: the error must also carry a line in the text, and lines
    // count from 1.
    EXPECT_GT(r.error.where.pos.line, 0) << c.what;
    // A refused build must not leave tags of the abandoned document alive. The first case shows
    // why this matters: a good TestTag stands before the unknown tag on the same camera.
    EXPECT_EQ(host::LivePluginTagCount(), 0) << c.what;
  }
}

// In "key twice" the two keys are written in different units but meet: at the default 30 frames a
// second, frame 3 is 3/30 = 0.1 seconds. In "track twice" the second track is refused though
// neither has keys.
INSTANTIATE_TEST_SUITE_P(
    Cases, SceneDocFaults,
    ::testing::Values(
        BuildFault{"unknown tag", R"([{"type": "camera", "tags": [{"type": "TestTag"}, {"type": "Nope"}]}])",
                   "/objects/0/tags/1",
                   "no tag plug-in named \"Nope\" is loaded (loaded: TestTag (1000001), TestPanel (1000003))"},
        BuildFault{"unknown tag id", R"([{"type": "camera", "tags": [{"type": 42}]}])", "/objects/0/tags/0",
                   "no tag plug-in with id 42"},
        BuildFault{"unknown link", R"([{"type": "camera", "params": {"1130": {"link": "Ghost"}}}])",
                   "/objects/0/params/1130", "no object is named \"Ghost\""},
        BuildFault{"ambiguous link",
                   R"([{"type": "null"}, {"type": "null"}, {"type": "camera", "tags": [{"type": "TestTag",
                       "container": {"5000": {"container": {"1": {"link": "Null"}}}}}]}])",
                   "/objects/2/tags/0/container/5000/container/1", "2 objects are named \"Null\""},
        // An entry keyed by its ID takes its place from its container; one keyed otherwise keeps its own.
        BuildFault{
            "link in a container",
            R"([{"type": "camera", "tags": [{"type": "TestTag", "container": {"1": 2, "5000": {"link": "Ghost"}}}]}])",
            "/objects/0/tags/0/container/5000", "no object is named \"Ghost\""},
        BuildFault{"link under a key with zeros",
                   R"([{"type": "camera", "tags": [{"type": "TestTag", "container": {"007": {"link": "Ghost"}}}]}])",
                   "/objects/0/tags/0/container/007", "no object is named \"Ghost\""},
        BuildFault{"link below a key with zeros",
                   R"([{"type": "camera", "tags": [{"type": "TestTag",
                       "container": {"-01": {"container": {"2": {"container": {"3": {"link": "Ghost"}}}}}}}]}])",
                   "/objects/0/tags/0/container/-01/container/2/container/3", "no object is named \"Ghost\""},
        BuildFault{"ref twice", R"([{"type": "null", "ref": "A"}, {"type": "null", "ref": "A"}])", "/objects/1",
                   "the ref \"A\" is given twice"},
        BuildFault{"track twice", R"([{"type": "null", "tracks": [{"param": 903}, {"param": 903}]}])",
                   "/objects/0/tracks/1", "a second track"},
        BuildFault{"key twice",
                   R"([{"type": "null", "tracks": [{"param": 905, "keys": [{"frame": 3}, {"seconds": 0.1}]}]}])",
                   "/objects/0/tracks/0/keys/1", "a second key at the same time"},
        BuildFault{"data key link",
                   R"([{"type": "camera", "tags": [{"type": "TestTag", "tracks": [{"param": 5000,
                       "keys": [{"frame": 0, "data": {"link": "Ghost"}}]}]}]}])",
                   "/objects/0/tags/0/tracks/0/keys/0/data", "no object is named \"Ghost\""},
        BuildFault{"object parameter", R"([{"type": "null", "params": {"500": 35.0}}])", "/objects/0/params/500",
                   "a null has no parameter 500"}),
    [](const ::testing::TestParamInfo<BuildFault>& i) {
      // Test names may hold just letters, digits and underscores, so "unknown tag id" becomes
      // unknown_tag_id.
      std::string n = i.param.what;
      for (char& ch : n)
        if (ch == ' ') ch = '_';
      return n;
    });

// The scene has one camera, Cam, without tags. The two views of activeTag therefore fail in
// different ways: the bare name finds no plug-in tag, and the index form reports that tag 1 does
// not exist among 0.
TEST_F(SceneDoc, DocumentReferencesMustName) {
  struct Case {
    const char* document;
    const char* pointer;
    const char* message;
  } cases[] = {
      {R"({"view": "Ghost"})", "/document/view", "no object is named \"Ghost\""},
      {R"({"activeObject": "Ghost"})", "/document/activeObject", "no object is named \"Ghost\""},
      {R"({"activeTag": "Cam"})", "/document/activeTag", "\"Cam\" carries no plug-in tag"},
      {R"({"activeTag": {"object": "Cam", "index": 1}})", "/document/activeTag", "has 0 tags, no tag 1"},
  };
  for (const Case& c : cases) {
    const BuildResult r = BuildDocument(
        ParseOk(std::string("{\"document\": ") + c.document + R"(, "objects": [{"type": "camera", "name": "Cam"}]})"));
    EXPECT_EQ(r.doc, nullptr) << c.document;
    EXPECT_EQ(r.error.where.pointer, c.pointer) << c.document;
    EXPECT_NE(r.error.message.find(c.message), std::string::npos) << r.error.Format();
  }
}

// Non-finite numbers anywhere (transforms, parameters, matrices, spline knots, keys) load,
// play, and save as text that loads again to the same document.
TEST_F(SceneDoc, NonFiniteNumbersSaveAndLoadBackToTheSameDocument) {
  const BuildResult first = BuildDocument(ParseOk(R"({"objects": [{"type": "camera", "name": "Cam",
      "position": ["nan", 0, "inf"], "rotation": ["-inf", 0, 0], "scale": [1, "nan", 1],
      "params": {"500": {"float": "nan"}, "1010": "-inf"},
      "tracks": [{"param": [903, 1000], "keys": [{"frame": 0, "value": "nan"}, {"frame": 4, "value": "-inf"}]}],
      "tags": [{"type": "TestTag", "params": {"1000": "inf"}, "container": {
        "5000": {"matrix": [["inf", 0, 0], [1, 0, 0], [0, 1, 0], [0, 0, 1]]},
        "5001": {"vector": [0, "nan", 0]},
        "5002": {"spline": [{"pos": ["nan", 0, 0], "left": [0, "-inf", 0], "right": [0, 0, "inf"]}]}}}]}]})"));
  ASSERT_NE(first.doc, nullptr) << first.error.Format();
  // The texts stand for the numbers where a real is asked for.
  GeData focus;
  ASSERT_TRUE(first.doc->GetFirstObject()->GetParameter(DescID(CAMERA_FOCUS_DISTANCE), focus));
  EXPECT_EQ(focus.GetType(), DA_REAL);
  EXPECT_EQ(focus.GetFloat(), -std::numeric_limits<Float>::infinity());
  EXPECT_EQ(first.doc->GetFirstObject()->GetFirstTag()->GetData().GetFloat(TESTTAG_STEP),
            std::numeric_limits<Float>::infinity());
  // Frames 0 to 5 take in both keys, at 0 and 4, and one frame past the last, so the non-finite
  // values are also used in playing and not just stored.
  for (Int32 f = 0; f <= 5; ++f) host::EvaluateFrame(first.doc, f);

  std::vector<std::string> warnings;
  const std::string text = WriteScene(CaptureDocument(first.doc, &warnings, &first.refs));
  // JSON has no NaN or infinity, and a common way out for writers is null, which would lose the
  // value. The search covers the whole text, so a null object added to this scene would trip it as
  // well.
  EXPECT_EQ(text.find("null"), std::string::npos) << text;
  const BuildResult second = BuildDocument(ParseOk(text));
  ASSERT_NE(second.doc, nullptr) << second.error.Format() << "\n" << text;
  // Comparing text is what makes this work: NaN is not equal to itself as a number, but Describer
  // prints it as "nan" on both sides.
  EXPECT_EQ(Describer(second.doc).Text(), Describer(first.doc).Text()) << text;
  // Saving the loaded copy must give the same text again, so repeated loading and saving does not
  // drift.
  EXPECT_EQ(WriteScene(CaptureDocument(second.doc, &warnings, &second.refs)), text);
}

// A module may store a Float in an integer parameter (the tag writes 2.0 into its camera's 907):
// saved, it must come back a Float, not the integer a bare number would give.
TEST_F(SceneDoc, FloatsInIntegerParametersSaveAndLoadBackAsFloats) {
  const BuildResult first = BuildDocument(ParseOk(R"({"objects": [{"type": "camera", "name": "Cam"}]})"));
  ASSERT_NE(first.doc, nullptr) << first.error.Format();
  BaseObject* cam = first.doc->GetFirstObject();
  // The Float is set through the host, since a bare number in the scene text would become an
  // integer, as the end of this test shows.
  ASSERT_TRUE(cam->SetParameter(DescID(OBJECT_USE_COLOR), GeData(2.0), DESCFLAGS_SET::NONE));
  std::vector<std::string> warnings;
  const std::string text = WriteScene(CaptureDocument(first.doc, &warnings, &first.refs));
  const BuildResult second = BuildDocument(ParseOk(text));
  ASSERT_NE(second.doc, nullptr) << second.error.Format() << "\n" << text;
  GeData use;
  ASSERT_TRUE(second.doc->GetFirstObject()->GetParameter(DescID(OBJECT_USE_COLOR), use));
  // The type is the point of the test; the value alone would not tell the kept Float from an
  // integer 2.
  EXPECT_EQ(use.GetType(), DA_REAL) << text;
  EXPECT_EQ(use.GetFloat(), 2.0);
  EXPECT_EQ(WriteScene(CaptureDocument(second.doc, &warnings, &second.refs)), text);
  // A bare number there is still the integer the description asks for.
  const BuildResult bare = BuildDocument(ParseOk(R"({"objects": [{"type": "camera", "params": {"907": 2}}]})"));
  ASSERT_NE(bare.doc, nullptr) << bare.error.Format();
  ASSERT_TRUE(bare.doc->GetFirstObject()->GetParameter(DescID(OBJECT_USE_COLOR), use));
  EXPECT_EQ(use.GetType(), DA_LONG);
}

// A tag's params take the types its description gives them: a bare number is an Int32 for an
// integer and whole frames for a time; what does not fit is an error at its place in the file.
TEST_F(SceneDoc, TagParamsTakeTheirDescriptionsTypeOrFailAtTheirPlace) {
  const BuildResult r = BuildDocument(ParseOk(R"({"objects": [{"type": "camera", "tags": [
      {"type": "TestTag", "params": {"1001": 5, "1000": 3}},
      {"type": "TestPanel", "params": {"2004": 24, "2001": false, "2006": {"link": null}, "2012": "hi"}}]}]})"));
  ASSERT_NE(r.doc, nullptr) << r.error.Format();
  BaseTag* tag = r.doc->GetFirstObject()->GetFirstTag();
  const BaseContainer bc = tag->GetData();
  EXPECT_EQ(bc.GetData(TESTTAG_FRAME).GetType(), DA_LONG);
  EXPECT_EQ(bc.GetInt32(TESTTAG_FRAME), 5);
  // The file gives a bare 3, with no decimal point. It becomes a real because the description says
  // so, not because of how it is written.
  EXPECT_EQ(bc.GetData(TESTTAG_STEP).GetType(), DA_REAL);
  const BaseContainer panel = tag->GetNext()->GetData();
  // The bare 24 counts frames of the document, which runs at the default 30 a second, so the time
  // is 24/30 = 0.8 seconds.
  EXPECT_EQ(panel.GetTime(PANEL_INTERVAL), BaseTime(24, 30));
  EXPECT_EQ(panel.GetInt32(PANEL_SHAKE), 0);

  struct Case {
    const char* params;
    const char* message;
  } cases[] = {
      {R"({"2002": "half"})", "a real takes a number, not a text"},
      {R"({"2006": 3})", "a link takes {\"link\": \"OBJECT\"}, not a number"},
      {R"({"2004": 1.5})", "a time takes whole frames"},
      {R"({"2005": 0.5})", "an integer takes a whole number"},
      {R"({"2001": 1})", "a checkbox takes true or false"},
      {R"({"2013": 1})", "a vector takes [x, y, z]"},
      {R"({"2012": 7})", "a text parameter takes a text"},
      {R"({"2007": 1})", "holds no value"},
  };
  for (const Case& c : cases) {
    const std::string text =
        std::string("{\"objects\": [{\"type\": \"camera\",\n \"tags\": [{\"type\": \"TestPanel\", \"params\": ") +
        c.params + "}]}]}";
    const BuildResult bad = BuildDocument(ParseOk(text));
    EXPECT_EQ(bad.doc, nullptr) << c.params;
    EXPECT_NE(bad.error.message.find(c.message), std::string::npos) << c.params << ": " << bad.error.Format();
    EXPECT_EQ(bad.error.where.pos.line, 2) << bad.error.Format();
    EXPECT_EQ(bad.error.where.pos.column, 52) << bad.error.Format();
  }
  // A tag's params name the entries of its description: another ID is an error at its key, while a
  // saved container keeps every entry as written.
  const BuildResult unknown = BuildDocument(ParseOk(R"({"objects": [{"type": "camera", "tags": [
      {"type": "TestTag", "container": {"5000": "free"}, "params": {"1000": 2, "6999": 1}}]}]})"));
  EXPECT_EQ(unknown.doc, nullptr);
  EXPECT_EQ(unknown.error.where.pointer, "/objects/0/tags/0/params/6999");
  // The error points at the key and not at its value, since it is the ID that is wrong, whatever
  // value it has.
  EXPECT_TRUE(unknown.error.where.key);
  EXPECT_EQ(unknown.error.message, "TestTag has no parameter 6999");
  const BuildResult raw = BuildDocument(ParseOk(R"({"objects": [{"type": "camera", "tags": [
      {"type": "TestTag", "container": {"5000": "free"}}]}]})"));
  ASSERT_NE(raw.doc, nullptr) << raw.error.Format();
  EXPECT_EQ(raw.doc->GetFirstObject()->GetFirstTag()->GetData().GetData(5000).GetType(), DA_STRING);

  // A number outside the entry's limits is set to the limit it passed, with a warning at its place
  // that names the entry, the value given and the value set; NaN stays as asked for.
  const BuildResult far = BuildDocument(ParseOk(R"({"objects": [{"type": "camera", "tags": [
      {"type": "TestPanel", "params": {"2002": -1e25, "2003": "nan"}}]}]})"));
  ASSERT_NE(far.doc, nullptr) << far.error.Format();
  // One warning for two entries: the out-of-range number is reported, while the NaN passes without
  // one.
  ASSERT_EQ(far.warnings.size(), 1u);
  // The text is matched whole. Column 48 is where -1e25 starts on the second line of the scene, so
  // changing the indentation there changes the expected place. The entry is shown in percent, a
  // hundred times the stored number, hence -1e+27 % for -1e+25.
  EXPECT_EQ(far.warnings[0].Format(),
            "/s/scene.json:2:48: /objects/0/tags/0/params/2002: 2002 \"Amount\": -1e+25 (-1e+27 %) is below its "
            "minimum, set to 0 (0 %)");
  const BaseContainer clamped = far.doc->GetFirstObject()->GetFirstTag()->GetData();
  EXPECT_EQ(clamped.GetFloat(PANEL_AMOUNT), 0.0);
  EXPECT_TRUE(std::isnan(clamped.GetFloat(PANEL_ANGLE)));

  // An object's parameters take the types of its own description.
  const BuildResult focal = BuildDocument(ParseOk(R"({"objects": [{"type": "camera", "params": {"500": "wide"}}]})"));
  EXPECT_EQ(focal.doc, nullptr);
  EXPECT_EQ(focal.error.where.pointer, "/objects/0/params/500");
  EXPECT_NE(focal.error.message.find("a real takes a number, not a text"), std::string::npos) << focal.error.Format();
}

TEST_F(SceneDoc, CaptureWritesWhatAFileCannotHoldAsEmptyLinksAndSaysSo) {
  const BuildResult r = BuildDocument(ParseOk(R"({"objects": [
      {"type": "camera", "name": "Cam", "tags": [{"type": "TestTag", "container": {"5000": {"link": "Gone"}}}]},
      {"type": "null", "name": "Gone"}]})"));
  ASSERT_NE(r.doc, nullptr) << r.error.Format();
  BaseObject* gone = r.doc->GetFirstObject()->GetNext();
  // Deleting the target after the build leaves the tag with a link to an object that is gone, a
  // state that a scene file cannot describe: a link to an unknown name is refused on loading.
  ASSERT_TRUE(host::UserDeleteObject(gone));
  std::vector<std::string> warnings;
  const SceneFile s = CaptureDocument(r.doc, &warnings);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("no longer in the document"), std::string::npos);
  // This must stop the test on failure, because objects[0] is read next.
  ASSERT_EQ(s.objects.size(), 1u);
  const auto& entries = s.objects[0].tags.at(0).container->entries;
  const auto it = std::find_if(entries.begin(), entries.end(), [](const auto& e) { return e.id == 5000; });
  ASSERT_NE(it, entries.end());
  // The entry is kept as a link with an empty name instead of being dropped, so the container
  // still has 5000 with its type after saving and loading.
  EXPECT_EQ(it->value.kind, Value::Kind::Link);
  EXPECT_TRUE(it->value.LinkName().empty());
}

// vchost save makes a tag's container entry by entry as it writes it, from the document: the same
// text and the same warnings, in the same order, as a capture that copies it first.
TEST_F(SceneDoc, ACaptureForWritingWritesAndWarnsAsAWholeCaptureDoes) {
  // Links to the two doomed objects are placed in a container, in a container nested in it, in a
  // key's data and in a second tag's container, so that warnings come from different stages of the
  // capture.
  const std::string lost = R"({"objects": [
      {"type": "camera", "name": "Cam", "tags": [
        {"type": "TestTag", "container": {"5000": {"link": "Gone"}, "1": 2.5,
          "5001": {"container": {"1": {"link": "Gone2"}, "2": {"frames": 3}}, "id": 4}},
         "tracks": [{"param": 5000, "keys": [{"frame": 0, "data": {"link": "Gone"}}]}]},
        {"type": "TestTag", "container": {"7": {"link": "Gone2"}}}]},
      {"type": "null", "name": "Gone"}, {"type": "null", "name": "Gone2"}]})";
  for (const std::string& text : {ReadText(kRoundTripScene), lost}) {
    const BuildResult r = BuildDocument(ParseOk(text, kRoundTripScene));
    ASSERT_NE(r.doc, nullptr) << r.error.Format();
    for (BaseObject* op = r.doc->GetFirstObject(); op != nullptr;) {
      // The next object is fetched first, because op can no longer be asked for it once deleted.
      // The prefix test matches Gone and Gone2, which both stand at the top level that this loop
      // walks.
      BaseObject* next = op->GetNext();
      if (op->GetName().GetUtf8().rfind("Gone", 0) == 0) {
        ASSERT_TRUE(host::UserDeleteObject(op));
      }
      op = next;
    }
    std::vector<std::string> whole, live;
    const std::string expected = WriteScene(CaptureDocument(r.doc, &whole, &r.refs));
    // With the last argument set, the container entries are read from the document while
    // WriteScene runs. The document must therefore stay alive and unchanged until the text is
    // made, and the warnings in live are complete only after this line.
    EXPECT_EQ(WriteScene(CaptureDocument(r.doc, &live, &r.refs, true)), expected);
    // The lists are compared in order. A capture that reported the keys first and the containers
    // at writing would give the same four warnings for the lost links, but fail here.
    EXPECT_EQ(live, whole);
    EXPECT_EQ(whole.size(), text == lost ? 4u : 0u);  // three in the containers, one in a key between them
  }
}

}  // namespace
}  // namespace vchost
