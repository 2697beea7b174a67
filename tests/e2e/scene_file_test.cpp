// Scene files without a host: errors with their place, typed values, the writer as the reader's mirror.
#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "scene_file.h"
#include "scene_text.h"

namespace vchost {
namespace {

// Checks the scene reader and writer in-process, handing text straight to ParseScene and
// WriteScene under made-up paths. The small builders at the top wrap a fragment in a scene with a
// fixed prefix, so the fault tables can state exact columns. One parameterised test runs every
// refused text through the same comparison of place, JSON pointer and message. The remaining tests
// look at accepted scenes: value kinds, a read-write-read round trip, actions and frame runs.
// Three more bound the time and memory of reading, and one of them forks so that its address-space
// limit stays out of the test process.
ParseResult Parse(const std::string& text) { return ParseScene(e2e::Versioned(text), "/scenes/s.json"); }

// A scene whose one camera carries one tag with the given params object.
std::string TagParams(const std::string& params) {
  // The spliced object starts at column 66, and the expected places below count from there: in
  // {"x5": 1} the key is at column 67. Changing this prefix, even by a space, moves every place in
  // the cases built with it.
  return R"({"objects": [{"type": "camera", "tags": [{"type": "T", "params": )" + params + "}]}]}";
}

// A scene whose one camera carries one tag with the given members besides its type.
std::string TagBody(const std::string& members) {
  // Here the spliced members start at column 56, ten earlier than in TagParams, because the
  // "params": key is left to the caller.
  return R"({"objects": [{"type": "camera", "tags": [{"type": "T", )" + members + "}]}]}";
}

// `"container": {"0": 1, ... "n-1": 1` without its closing brace.
std::string ManyEntries(int n) {
  // Left open so that a caller can append one more member, such as a repeated key, and close the
  // object itself.
  std::string s = R"("container": {)";
  // The keys are distinct, so a duplicate can only come from what the caller adds. With n = 3000
  // the entries fill columns 70 to 31957, and a key appended after a comma and a space stands at
  // 31960.
  for (int i = 0; i < n; ++i) s += (i == 0 ? "\"" : ", \"") + std::to_string(i) + "\": 1";
  return s;
}

// The result points into the scene, which must outlive it. The at() calls throw on a scene without
// an object, tag or parameter instead of reading past the end.
const Value& FirstTagParam(const SceneFile& s) { return s.objects.at(0).tags.at(0).params.at(0).value; }

// One refused text and everything its error must say. The text goes through Parse, so it gets a
// version member at its end unless it mentions one or does not end in a closing brace.
struct BadCase {
  // Also becomes the test's name, so it must stay unique after punctuation and spaces have turned
  // into underscores.
  const char* what;
  std::string text;
  // Compared whole, as text, with the reported line and column; both count from 1.
  const char* place;    // "line:column"
  // Compared whole. It is empty for faults of the text itself, such as bad syntax, a repeated key
  // or too deep nesting, and for a missing version.
  std::string pointer;  // JSON pointer in the message ("" for none)
  // Searched for inside the message, so a case can give just the telling words.
  const char* message;  // part of the message
};

class BadScene : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadScene, IsRefusedWithItsPlace) {
  const BadCase& c = GetParam();
  const ParseResult r = Parse(c.text);
  // Has to stop the test here: the checks below read the error, which says nothing useful when a
  // scene came back.
  ASSERT_FALSE(r.scene.has_value()) << c.what;
  const std::string place = std::to_string(r.error.where.pos.line) + ":" + std::to_string(r.error.where.pos.column);
  EXPECT_EQ(place, c.place) << c.what << ": " << r.error.Format();
  EXPECT_EQ(r.error.where.pointer, c.pointer) << c.what;
  EXPECT_NE(r.error.message.find(c.message), std::string::npos) << c.what << ": " << r.error.Format();
  // rfind with position 0 can match at the start alone, so this is a prefix test: the formatted
  // error must open with path, line and column.
  EXPECT_EQ(r.error.Format().rfind("/scenes/s.json:" + place + ": ", 0), 0u) << r.error.Format();
}

// 1 inside `depth` containers, each holding the next under key 1.
std::string DeepContainer(int depth) {
  std::string s = "1";
  // Wraps from the inside out, adding 20 characters before the value at each level. A depth of 2
  // gives {"container": {"1": {"container": {"1": 1}}}}.
  for (int i = 0; i < depth; ++i) s = "{\"container\": {\"1\": " + s + "}}";
  return s;
}
// The JSON pointer to the value that many levels down in DeepContainer: a depth of 2 gives
// /container/1/container/1.
std::string DeepPointer(int depth) {
  std::string p;
  for (int i = 0; i < depth; ++i) p += "/container/1";
  return p;
}

// Balanced brackets, [[]] for a depth of 2. The depth must not be negative, as the cast would turn
// it into a huge length.
std::string Nested(int depth) {
  return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']');
}

// The nesting places follow from the limits. In {"objects": [[[ the first bracket is at column 13,
// so column 268 holds the 256th, which with the outer object opens level 257. For containers, the
// value of parameter 5 starts at column 72 and each level takes 20 columns: the 65th level begins
// at 1352 and its container's brace is at 1366. Seventy levels stay well below the bracket limit,
// so the container limit is the one met. A byte order mark takes up no column.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadScene,
    ::testing::Values(
        BadCase{"syntax", "{\"version\": 1,\n  \"document\": {\"fps\": }}", "2:23", "", "syntax error"},
        BadCase{"truncated", "{\"objects\": [\n  {\"type\": \"camera\"", "2:20", "", "unexpected end of input"},
        BadCase{"empty file", "", "1:1", "", "unexpected end of input"},
        BadCase{"unknown top field", "{\n  \"versoin\": 1}", "2:3", "/versoin", "unknown field \"versoin\""},
        BadCase{"after a byte order mark", "\xEF\xBB\xBF{\"versoin\": 1}", "1:2", "/versoin", "unknown field"},
        BadCase{"unknown object field", "{\"objects\": [\n {\"type\": \"null\",\n  \"colour\": 1}]}", "3:3",
                "/objects/0/colour", "unknown field \"colour\""},
        BadCase{"wrong type", "{\"document\": {\"fps\": \"thirty\"}}", "1:22", "/document/fps",
                "expected a whole number, found string"},
        BadCase{"fraction for a whole number", "{\"document\": {\"fps\": 29.97}}", "1:22", "/document/fps",
                "found a fraction"},
        BadCase{"out of range", "{\"document\": {\"maxFrame\": 3000000000}}", "1:27", "/document/maxFrame",
                "out of range"},
        BadCase{"duplicate key", "{\"document\": {\"fps\": 24,\n \"fps\": 25}}", "2:2", "", "given twice"},
        BadCase{"object type", "{\"objects\": [{\"type\": \"camra\"}]}", "1:23", "/objects/0/type",
                "unknown object type \"camra\""},
        BadCase{"missing type", "{\"objects\": [{\"name\": \"A\"}]}", "1:14", "/objects/0", "missing field \"type\""},
        BadCase{"two type keys", TagParams(R"({"5": {"int": 1, "float": 2}})"), "1:72", "/objects/0/tags/0/params/5",
                "exactly one type key"},
        BadCase{"unknown value type", TagParams(R"({"5": {"integer": 1}})"), "1:73",
                "/objects/0/tags/0/params/5/integer", "unknown field \"integer\""},
        BadCase{"parameter id", TagParams(R"({"x5": 1})"), "1:67", "/objects/0/tags/0/params/x5",
                "a parameter id is a whole number"},
        BadCase{"container key", TagParams(R"({"5": {"container": {"1": 2, "b": 3}}})"), "1:95",
                "/objects/0/tags/0/params/5/container/b", "a container key is a whole number"},
        BadCase{"vector of two", "{\"objects\": [{\"type\": \"null\", \"position\": [1, 2]}]}", "1:43",
                "/objects/0/position", "three numbers"},
        BadCase{"position twice",
                "{\"objects\": [{\"type\": \"null\", \"position\": [1, 2, 3], \"params\": {\"903\": [0, 0, 0]}}]}",
                "1:72", "/objects/0/params/903", "given twice"},
        BadCase{"key without time",
                "{\"objects\": [{\"type\": \"null\", \"tracks\": [{\"param\": 903, \"keys\": [{\"value\": 1}]}]}]}",
                "1:66", "/objects/0/tracks/0/keys/0", "a key needs its time"},
        BadCase{"unknown action", "{\"actions\": [{\"do\": \"jump\"}]}", "1:21", "/actions/0/do",
                "unknown action \"jump\""},
        BadCase{"field of another action", "{\"actions\": [{\"do\": \"undo\", \"frame\": 3}]}", "1:29",
                "/actions/0/frame", "unknown field \"frame\""},
        BadCase{"bad frames", "{\"actions\": [{\"do\": \"play\", \"frames\": \"0:x\"}]}", "1:39", "/actions/0/frames",
                "bad frames"},
        BadCase{"version", "{\"version\": 2}", "1:13", "/version", "unsupported version 2"},
        // ("version" stands in a text, so the case keeps its own lack of one.)
        BadCase{"no version", "{\"objects\": [{\"type\": \"null\", \"name\": \"version\"}]}", "1:1", "",
                "missing field \"version\""},
        // Refused where it passes the limit, before the rest of the text is read.
        BadCase{"unclosed nesting", "{\"actions\": " + std::string(8u << 20, '['), "1:268", "", "nesting deeper"},
        // Places are found by walking the text: escaped keys, brackets and quotes inside skipped texts.
        BadCase{"escaped key", "{\"document\": {\"a/b~c\": 1}}", "1:15", "/document/a~1b~0c", "unknown field"},
        BadCase{"after a tricky text", "{\"document\": {\"view\": \"x]}\\\",\",\n \"fps\": \"thirty\"}}", "2:9",
                "/document/fps", "expected a whole number"},
        BadCase{"third action",
                "{\"actions\": [{\"do\": \"undo\"}, {\"do\": \"save\", \"file\": \"[{.json\"},\n  {\"do\": 3}]}",
                "2:10", "/actions/2/do", "expected a text"},
        BadCase{"range upside down", "{\"document\": {\"minFrame\": 10, \"maxFrame\": 5}}", "1:43",
                "/document/maxFrame", "below minFrame"},
        BadCase{"nesting", "{\"objects\": " + Nested(300) + "}", "1:268", "", "nesting deeper"},
        // Of a text both too deep and with a key given twice before that, the first fault is told.
        BadCase{"key twice before the nesting",
                "{\"document\": {\"fps\": 30, \"fps\": 30}, \"objects\": " + Nested(300) + "}", "1:26", "",
                "the key \"fps\" is given twice"},
        BadCase{"container nesting", TagParams("{\"5\": " + DeepContainer(70) + "}"), "1:1366",
                "/objects/0/tags/0/params/5" + DeepPointer(64) + "/container", "nested deeper than 64"},
        // Containers, parameters, keys, objects and actions are read item by item as the text is
        // parsed; a fault among them still comes after every fault the reader meets first, and the
        // first faulty item is the one told.
        BadCase{"unknown tag field after a bad entry", TagBody(R"("container": {"1": {"int": "x"}}, "colour": 1)"),
                "1:90", "/objects/0/tags/0/colour", "unknown field \"colour\""},
        BadCase{"container id after a bad entry", TagBody(R"("container": {"1": {"int": "x"}}, "containerId": "q")"),
                "1:105", "/objects/0/tags/0/containerId", "expected a whole number"},
        BadCase{"typed container id after a bad entry",
                TagParams(R"({"5": {"container": {"1": {"int": "x"}}, "id": "q"}})"), "1:113",
                "/objects/0/tags/0/params/5/id", "expected a whole number"},
        BadCase{"unknown typed field after a bad entry",
                TagParams(R"({"5": {"container": {"1": {"int": "x"}}, "zz": 1}})"), "1:107",
                "/objects/0/tags/0/params/5/zz", "unknown field \"zz\""},
        BadCase{"the first of two bad entries", TagBody(R"("container": {"1": {"int": "x"}, "2": {"int": "y"}})"),
                "1:83", "/objects/0/tags/0/container/1/int", "expected a whole number"},
        BadCase{"name after a bad child",
                R"({"objects": [{"type": "null", "children": [{"type": "camra"}], "name": 5}]})", "1:72",
                "/objects/0/name", "expected a text"},
        BadCase{"track parameter after a bad key",
                R"({"objects": [{"type": "null", "tracks": [{"keys": [{"value": 1}], "param": "x"}]}]})", "1:76",
                "/objects/0/tracks/0/param", "expected a whole number"},
        BadCase{"version after a bad action", R"({"actions": [{"do": "jump"}], "version": 2})", "1:42", "/version",
                "unsupported version 2"},
        BadCase{"document after a bad object", R"({"objects": [{"type": "camra"}], "document": {"fps": "x"}})", "1:54",
                "/document/fps", "expected a whole number"},
        BadCase{"key twice after a bad entry", TagBody(R"("container": {"1": {"int": "x"}, "2": 1, "2": 3})"), "1:97",
                "", "the key \"2\" is given twice"},
        BadCase{"syntax after a bad entry", TagBody(R"("container": {"1": {"int": "x"}, "2": 1)"), "1:96", "",
                "syntax error"},
        // Text nested far below what the reader looks at is kept only as what it is.
        BadCase{"deep array for a number",
                R"({"objects": [{"type": "null", "position": [1, 2, [[[[[[[[[[3]]]]]]]]]]]}]})", "1:50",
                "/objects/0/position/2", "expected a number, found array"},
        // A key given twice among many, written with escapes the second time.
        BadCase{"escaped key twice in a long object", TagBody(ManyEntries(3000) + R"(, "\u0031\u0037": 1})"), "1:31960",
                "", "the key \"17\" is given twice"}),
    [](const ::testing::TestParamInfo<BadCase>& i) {
      // GoogleTest accepts just letters, digits and underscores in a parameterised test's name,
      // and refuses duplicates. "object type" becomes object_type.
      std::string n = i.param.what;
      // The cast to unsigned char below is needed because isalnum is undefined for negative char
      // values.
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

// Running out of memory on a huge scene is a scene error, never an abort: a child process with
// little address space left reads a 16 MB tag container, whose model takes several times its text.
TEST(SceneReader, ReportsRunningOutOfMemoryAsASceneError) {
#ifdef VC_ASAN
  GTEST_SKIP() << "the address sanitizer's allocator cannot run under an address-space limit";
#else
  // Carries its own version because ParseScene is called directly here, without the helper that
  // adds one.
  std::string text = R"({"version": 1, "objects": [{"type": "camera", "tags": [{"type": "VorbinCam", "container": {)";
  // The text is complete before the fork, so the child inherits it and spends none of its limited
  // room on building it. The keys must differ, or the scene would be refused for a repeated key
  // instead.
  for (size_t n = 0; text.size() < (16u << 20); ++n) text += (n == 0 ? "\"" : ",\"") + std::to_string(n) + "\":0";
  text += "}}]}]}";
  // The limit, and an abort if there is one, then hit the child alone, and the parent can report
  // them.
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The first number in statm is the size of the process's address space in pages.
    long pages = 0;
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    // Status 3 marks a failed set-up, apart from 1 for a wrong answer. _exit skips the exit
    // handlers and the stdio buffers copied from the parent, which would otherwise be flushed
    // twice.
    if (f == nullptr || std::fscanf(f, "%ld", &pages) != 1) ::_exit(3);
    std::fclose(f);
    // RLIMIT_AS counts what is already mapped, so the 64 MiB of room is added to the present size:
    // 25600 pages of 4096 bytes are 100 MiB and give a limit of 164 MiB.
    const rlim_t room = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (64u << 20);
    const struct rlimit limit = {room, room};
    if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(3);
    // The outcome travels back as the exit status, since a failed expectation recorded in the
    // child would never reach the parent's results.
    const ParseResult r = ParseScene(text, "/scenes/huge.json");
    ::_exit(!r.scene && r.error.message == "out of memory reading the scene" ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  // An uncaught bad_alloc ends the child by a signal, not by an exit, and fails here. The signal
  // number is read just in that failure message.
  ASSERT_TRUE(WIFEXITED(status)) << "the reader aborted (signal " << WTERMSIG(status) << ")";
  EXPECT_EQ(WEXITSTATUS(status), 0);
#endif
}

// A scene is read and written in time that follows its text: one tag container of many entries
// (whose ordered-object lookups once made reading and writing it take minutes) keeps its order.
TEST(SceneReader, ReadsAndWritesInTimeThatFollowsTheText) {
  constexpr int kEntries = 200000;
  constexpr double kBudgetSeconds = 20.0;  // linear: about a second even with sanitizers; quadratic: minutes
  std::string text = R"({"version": 1, "objects": [{"type": "camera", "tags": [{"type": "T", "container": {)";
  // The keys run down from 200000 to 1, so a reader or writer that sorted them would be caught by
  // the first and last entries checked below.
  for (int i = 0; i < kEntries; ++i) text += (i == 0 ? "\"" : ", \"") + std::to_string(kEntries - i) + "\": 1";
  text += "}}]}]}";
  // The clock starts after the text is built and stops before the second result is checked, so it
  // spans two reads, one write and the check of the first read.
  const auto start = std::chrono::steady_clock::now();
  const ParseResult first = ParseScene(text, "/scenes/wide.json");
  ASSERT_TRUE(first.scene) << first.error.Format();
  const std::string written = WriteScene(*first.scene);
  const ParseResult second = ParseScene(written, "/scenes/wide.json");
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  ASSERT_TRUE(second.scene) << second.error.Format();
  EXPECT_LT(took.count(), kBudgetSeconds);
  // Taken from the second read, so the order has survived the reader twice and the writer once.
  const auto& entries = second.scene->objects.at(0).tags.at(0).container->entries;
  ASSERT_EQ(entries.size(), static_cast<size_t>(kEntries));
  EXPECT_EQ(entries.front().id, kEntries);
  EXPECT_EQ(entries.back().id, 1);
}

// Many small containers cost the model about what their text does, not a whole block of entries
// each: typed containers of one entry inside a tag container, and objects of one parameter.
TEST(SceneReader, ManySmallContainersCostWhatTheirTextDoes) {
#ifdef VC_ASAN
  GTEST_SKIP() << "the address sanitizer's allocator does not report what the heap holds";
#else
  constexpr int kSmall = 4096;
  // Heap bytes allowed for each byte of text.
  constexpr size_t kModelOverText = 20;  // measured 13; a whole block for each container made it 200
  std::string entries;
  std::string objects;
  for (int i = 0; i < kSmall; ++i) {
    // Each entry is a typed value with a container of its own, such as "1":{"container":{"1":0}}.
    entries += (i == 0 ? "\"" : ",\"") + std::to_string(i + 1) + R"(":{"container":{"1":0}})";
    // The leading comma is right even for the first one, because these objects follow the camera.
    // That is why the scene holds kSmall + 1 objects.
    objects += R"(,{"type": "null", "name": "N)" + std::to_string(i) + R"(", "params": {"500": 1.0}})";
  }
  const std::string text = R"({"version": 1, "objects": [{"type": "camera", "tags": [{"type": "T", "container": {)" +
                           entries + "}}]}" + objects + "]}";
  ::malloc_trim(0);
  // uordblks counts bytes in allocated blocks, so what the reader frees again before returning
  // does not weigh in the difference.
  const size_t before = ::mallinfo2().uordblks;
  const ParseResult r = ParseScene(text, "/scenes/small.json");
  ASSERT_TRUE(r.scene) << r.error.Format();
  // Must be read while r is alive, as the difference is meant to hold the model.
  const size_t held = ::mallinfo2().uordblks - before;
  // The counts are checked before the bound, since a model that had lost entries would pass it too
  // easily.
  ASSERT_EQ(r.scene->objects.size(), static_cast<size_t>(kSmall + 1));
  ASSERT_EQ(r.scene->objects.at(0).tags.at(0).container->entries.size(), static_cast<size_t>(kSmall));
  EXPECT_LT(held, kModelOverText * text.size())
      << "the model holds " << (held >> 10) << " KiB for " << (text.size() >> 10) << " KiB of text";
#endif
}

// First a table pairs each JSON form with its kind and stored type, then one scene checks exact
// values. A bare number is a Float even when it is whole, as with 2; an integer has to be asked
// for with {"int": ...}.
TEST(SceneValues, ShortAndTypedFormsGiveTheirKinds) {
  using K = Value::Kind;
  struct Case {
    std::string json;
    K kind;
    Int32 type;  // GeData type of `data` (for kinds that keep one)
  } cases[] = {
      {"2", K::Float, DA_REAL},
      {"true", K::Int32, DA_LONG},
      {"\"t\"", K::String, DA_STRING},
      {"[1, 2, 3]", K::Vector, DA_VECTOR},
      {"null", K::None, DA_NIL},
      {R"({"int": -7})", K::Int32, DA_LONG},
      {R"({"int64": 9007199254740993})", K::Int64, DA_LLONG},
      {R"({"bool": false})", K::Int32, DA_LONG},
      {R"({"matrix": [[1, 2, 3], [1, 0, 0], [0, 1, 0], [0, 0, 1]]})", K::Matrix, DA_MATRIX},
      {R"({"filename": "a/b.txt"})", K::Filename, DA_FILENAME},
      {R"({"seconds": [1, 3]})", K::Time, DA_TIME},
      {R"({"priority": {"priority": 4}})", K::Priority, CUSTOMDATATYPE_PRIORITY},
      {R"({"spline": [{"pos": [0, 0, 0]}, {"pos": [1, 1, 0]}]})", K::Spline, CUSTOMDATATYPE_SPLINE},
  };
  for (const Case& c : cases) {
    const ParseResult r = Parse(TagParams("{\"5\": " + c.json + "}"));
    ASSERT_TRUE(r.scene) << c.json << ": " << r.error.Format();
    // Refers into r, which lives until the end of this pass of the loop.
    const Value& v = FirstTagParam(*r.scene);
    EXPECT_EQ(v.kind, c.kind) << c.json;
    EXPECT_EQ(v.data.GetType(), c.type) << c.json;
  }
  const ParseResult r = Parse(TagParams(R"({"5": {"int64": 9007199254740993}, "6": {"seconds": [1, 3]},
      "7": {"filename": "a/b.txt"}, "8": {"frames": 12}, "9": {"link": "Cam"}, "10": {"link": null}})"));
  ASSERT_TRUE(r.scene) << r.error.Format();
  // Parameters stay in the order of the text: sorted as strings, "10" would come first, but here
  // it is p[5].
  const auto& p = r.scene->objects[0].tags[0].params;
  // This is 2^53 + 1, the first whole number a double cannot hold; passing through one would give
  // 9007199254740992.
  EXPECT_EQ(p[0].value.data.GetInt64(), 9007199254740993);  // not rounded through a double
  // The pair is numerator and denominator, so a third of a second stays exact.
  EXPECT_EQ(p[1].value.data.GetTime(), BaseTime::FromFraction(1, 3));
  EXPECT_EQ(p[2].value.data.GetFilename().GetString().GetUtf8(), "/scenes/a/b.txt");  // from the scene's folder
  EXPECT_EQ(p[3].value.Frames(), 12);
  EXPECT_EQ(p[4].value.LinkName(), "Cam");
  // A null link is still a Link, with an empty name, whereas a bare null gives the kind None.
  EXPECT_EQ(p[5].value.kind, K::Link);
  EXPECT_TRUE(p[5].value.LinkName().empty());
}

// What the writer puts out, the reader takes back unchanged; a second round gives the same text.
TEST(SceneWriter, MirrorsTheReader) {
  // Picks values that are easily lost in writing: 1e-300, NaN and infinity given as texts, a
  // 64-bit integer, negative keys out of order, a nested container with its own id, and null both
  // bare and as a link.
  const std::string text = R"({
    "version": 1,
    "document": {"fps": 24, "minFrame": -5, "maxFrame": 48, "frame": 3, "view": "Cam",
                 "activeObject": "Cam", "activeTag": {"object": "Cam", "index": 0}},
    "objects": [{
      "type": "camera", "name": "Cam", "ref": "C1", "editorMode": 1,
      "position": [1.5, -2, 1e-300], "rotation": [90, 0, 0], "scale": [1, 1, 1],
      "params": {"500": 35.0, "1130": {"link": "T"}},
      "tracks": [{"param": [[903, 23, 0], [1000, 19, 0]],
                  "keys": [{"frame": 0, "value": 1.25}, {"frame": 10, "value": -3, "step": true},
                           {"seconds": [1, 7], "value": 2}]}],
      "tags": [{"type": "VorbinCam", "name": "VC", "containerId": 7,
                "container": {"-6001": 1, "5": {"float": "nan"}, "3": {"float": "-inf"},
                              "9": {"container": {"2": {"frames": 4}, "-1": "x"}, "id": 3},
                              "10": {"int64": -9223372036854775807}, "11": {"link": null}, "12": null},
                "params": {"1000998": {"priority": {"priority": 2, "mode": 1, "cameraDependent": true}}},
                "tracks": [{"param": 6010, "keys": [{"frame": 2, "data": {"int": 1}}, {"frame": 3, "data": {"link": "T"}}]}]}],
      "children": [{"type": "null", "name": "T"}]
    }]
  })";
  const ParseResult first = Parse(text);
  ASSERT_TRUE(first.scene) << first.error.Format();
  const std::string written = WriteScene(*first.scene);
  const ParseResult second = Parse(written);
  ASSERT_TRUE(second.scene) << second.error.Format() << "\n" << written;
  // Comparing texts also covers the NaN entry, which would not equal itself as a number.
  EXPECT_EQ(WriteScene(*second.scene), written);

  // Equal texts alone would not show a field that is dropped on the first read, since both texts
  // would lack it. The values are therefore checked too, on the scene that went through the
  // writer.
  const SceneFile& s = *second.scene;
  EXPECT_EQ(s.document.fps, 24);
  EXPECT_EQ(s.document.minFrame, -5);
  EXPECT_EQ(s.document.viewCamera, "Cam");
  const ObjectSpec& cam = s.objects.at(0);
  EXPECT_EQ(cam.ref, "C1");
  // Exact equality is meant: the writer has to give enough digits to restore the same double.
  EXPECT_EQ(cam.position->z, 1e-300);
  ASSERT_EQ(cam.children.size(), 1u);
  const Track& tr = cam.tracks.at(0);
  // The numbers 23 and 19 in the text arrive as the level types DA_VECTOR and DA_REAL.
  EXPECT_EQ(tr.id, DescID(DescLevel(903, DA_VECTOR, 0), DescLevel(1000, DA_REAL, 0)));
  EXPECT_EQ(tr.id[1].dtype, DA_REAL);
  ASSERT_EQ(tr.keys.size(), 3u);
  EXPECT_TRUE(tr.keys[1].step);
  // A key placed by seconds remembers that, and its time stays the fraction 1/7 instead of a
  // rounded frame or decimal.
  EXPECT_FALSE(tr.keys[2].inFrames);
  EXPECT_EQ(tr.keys[2].time, BaseTime::FromFraction(1, 7));

  const TagSpec& tag = cam.tags.at(0);
  ASSERT_TRUE(tag.container);
  EXPECT_EQ(tag.container->containerId, 7);
  const auto& e = tag.container->entries;
  ASSERT_EQ(e.size(), 7u);
  EXPECT_EQ(e[0].id, -6001);  // negative keys, in the file's order
  EXPECT_EQ(e[1].id, 5);
  // NaN compares unequal to everything, itself included, so it needs isnan.
  EXPECT_TRUE(std::isnan(e[1].value.data.GetFloat()));
  EXPECT_EQ(e[2].value.data.GetFloat(), -std::numeric_limits<Float>::infinity());
  // The "id" written beside a nested container is that container's id, not the key of the entry,
  // which is 9.
  EXPECT_EQ(e[3].value.containerId, 3);
  ASSERT_EQ(e[3].value.entries.size(), 2u);
  EXPECT_EQ(e[3].value.entries[1].id, -1);
  // One above the lowest 64-bit value; a double would round it to -9223372036854775808.
  EXPECT_EQ(e[4].value.data.GetInt64(), -9223372036854775807);
  // A null entry is kept as an entry of its own, so the container still counts seven.
  EXPECT_EQ(e[6].value.kind, Value::Kind::None);
  // The cast fits because the data is asked for by the priority type's own id; the pointer is
  // checked before use.
  const auto* pd =
      static_cast<const PriorityData*>(tag.params.at(0).value.data.GetCustomDataType(CUSTOMDATATYPE_PRIORITY));
  ASSERT_NE(pd, nullptr);
  EXPECT_EQ(pd->GetPriority(), 2);
  // This key carries typed data, here a link, in place of a plain number under "value".
  EXPECT_EQ(tag.tracks.at(0).keys.at(1).data->LinkName(), "T");
}

TEST(SceneActions, ReadTheirArguments) {
  const ParseResult r = Parse(R"({"actions": [
      {"do": "play", "frames": "0:3,10:12,-2:-4"}, {"do": "play"}, {"do": "goto", "frame": -1},
      {"do": "command", "command": 1039960}, {"do": "command", "command": "VorbinCam"},
      {"do": "drop", "tag": "Cam", "objects": ["A", "B"], "shift": true},
      {"do": "answer", "questions": [true, false], "renames": ["n", null], "folders": ["sub", null]},
      {"do": "docinfo"}, {"do": "save", "file": "../out.json"}]})");
  ASSERT_TRUE(r.scene) << r.error.Format();
  const auto& a = r.scene->actions;
  ASSERT_EQ(a.size(), 9u);
  // Formatting the parsed runs gives the text back, including -2:-4, which runs backwards.
  EXPECT_EQ(FormatFrameRuns(a[0].frames), "0:3,10:12,-2:-4");
  // A play action without frames leaves the list empty; no default range is filled in at this
  // stage.
  EXPECT_TRUE(a[1].frames.empty());
  EXPECT_EQ(a[2].frame, -1);
  // The same "command" field fills commandId when it is a number and commandName when it is a
  // text.
  EXPECT_EQ(a[3].commandId, 1039960);
  EXPECT_EQ(a[4].commandName, "VorbinCam");
  EXPECT_EQ(a[5].objects.size(), 2u);
  EXPECT_TRUE(a[5].tag.given);
  // Modifier keys are optional, so a key that was not mentioned, like ctrl below, differs from one
  // set to false.
  EXPECT_EQ(a[5].shift, std::optional<Bool>(true));
  EXPECT_FALSE(a[5].ctrl.has_value());
  EXPECT_EQ(a[6].renames[0], std::optional<std::string>("n"));
  // A null answer keeps its place in the list as an empty optional, so later answers do not move
  // up.
  EXPECT_FALSE(a[6].renames[1].has_value());
  // Relative paths start from the scene's folder, /scenes; the "../out.json" of the save action
  // therefore ends up as /out.json.
  EXPECT_EQ(a[6].folders[0], std::optional<std::string>("/scenes/sub"));
  // With no kind given, docinfo falls back to the load message.
  EXPECT_EQ(a[7].id, MSG_DOCUMENTINFO_TYPE_LOAD);
  EXPECT_FALSE(a[7].tag.given);
  EXPECT_EQ(a[8].file, "/out.json");
}

TEST(FrameRuns, ReadRunsAndRefuseTheRest) {
  std::vector<FrameRun> runs;
  std::string err;
  // A single number is a run of one frame, with first and last equal.
  ASSERT_TRUE(ParseFrameRuns("5", &runs, &err));
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].first, 5);
  EXPECT_EQ(runs[0].last, 5);
  // The vector still holds the run from the call before. Two runs afterwards, not three, show that
  // the parser replaces its contents; 20:10 is accepted as a backward run.
  ASSERT_TRUE(ParseFrameRuns("-3:-1,20:10", &runs, &err));
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].first, -3);
  EXPECT_EQ(runs[1].last, 10);
  // Covers empty items, half-open runs, a third number, an inner space and a number too large for
  // 32 bits.
  for (const char* bad : {"", ",", "1,", "1:", ":2", "a", "1:2:3", "1 :2", "99999999999"})
    EXPECT_FALSE(ParseFrameRuns(bad, &runs, &err)) << bad;
}

}  // namespace
}  // namespace vchost
