// Descriptions: built-in ones, resource files, builds, refusals, single ids, defaults, enabling.
#include "scene_fixture.h"

namespace scenetest {
namespace {

using SceneDescriptionTest = SceneTest;

// An entry reduced to first-level ids, which is enough for these tests. hasAttributes records only
// whether GetNext gave a container: parameters have one, groups come without.
struct Browsed {
  Int32 id;
  Bool hasAttributes;
  Int32 parent;
};

// Walks the whole description through its init, next and free calls and returns the entries in
// walk order. The container pointer is only tested for null and never stored, so nothing in the
// result refers to the description afterwards. The checks are EXPECT because gtest's ASSERT macros
// need a function that returns void.
std::vector<Browsed> Browse(Description* d) {
  std::vector<Browsed> out;
  void* h = d->BrowseInit();
  EXPECT_NE(h, nullptr);
  const BaseContainer* bc = nullptr;
  DescID id, group;
  while (d->GetNext(h, &bc, id, group)) out.push_back({id[0].id, bc != nullptr, group[0].id});
  d->BrowseFree(h);
  // BrowseFree must also clear the caller's handle, so that it can't be used again by mistake.
  EXPECT_EQ(h, nullptr);
  return out;
}

// Drops the groups but keeps the walk order, so comparing the result with a list checks order as
// well as content.
std::vector<Int32> ParamIds(const std::vector<Browsed>& b) {
  std::vector<Int32> out;
  for (const Browsed& e : b) {
    if (e.hasAttributes) out.push_back(e.id);
  }
  return out;
}

// The expected list is the whole camera description: six ids shared by objects, then four CAMERA_
// ones. A new parameter on the host's camera has to be added here at its exact place.
TEST_F(SceneDescriptionTest, BuiltInObjectDescriptionsListEveryParameterInOrder) {
  AutoAlloc<Description> d;
  ASSERT_NE(d.Get(), nullptr);
  BaseObject* cam = Insert(Ocamera, "Cam");
  ASSERT_TRUE(cam->GetDescription(d, DESCFLAGS_DESC::NONE));
  const std::vector<Browsed> entries = Browse(d);
  EXPECT_EQ(ParamIds(entries),
            (std::vector<Int32>{ID_BASELIST_NAME, OBJECT_REL_POSITION, OBJECT_REL_ROTATION, OBJECT_REL_SCALE,
                                OBJECT_USE_COLOR, OBJECT_DISPLAY_COLOR, CAMERA_FOCAL_LENGTH, CAMERA_APERTURE,
                                CAMERA_FOCUS_DISTANCE, CAMERA_FOCUS_OBJECT}));
  // Every listed parameter can be read, so a walk that copies by description never stops early.
  for (const Browsed& e : entries) {
    GeData v;
    // Attributes and readability must agree both ways: an entry with a container can be read from
    // the node, and one without can't.
    if (e.hasAttributes)
      EXPECT_TRUE(cam->GetParameter(DescID(e.id), v)) << e.id;
    else
      EXPECT_FALSE(cam->GetParameter(DescID(e.id), v)) << e.id;  // groups
  }

  // QueryDescription gives the same description as a searchable list, so a single entry's
  // attributes can be checked without a walk.
  const host::DescQuery q = host::QueryDescription(cam);
  const host::DescEntry* focal = q.Find(DescID(CAMERA_FOCAL_LENGTH));
  ASSERT_NE(focal, nullptr);
  EXPECT_EQ(focal->attributes->GetFloat(DESC_DEFAULT), 36.0);
  EXPECT_EQ(focal->attributes->GetString(DESC_NAME), String("Focal Length"));

  AutoAlloc<Description> nd;
  ASSERT_TRUE(Insert(Ocube, "Cube")->GetDescription(nd));
  // A cube has no camera parameters: the camera's ten ids less its four CAMERA_ ones leave six.
  EXPECT_EQ(ParamIds(Browse(nd)).size(), 6u);
}

TEST_F(SceneDescriptionTest, FaultsOfAllocationBuildAndBrowse) {
  host::Faults& f = host::Host::Get().faults;
  // An armed fault hits one allocation and is then spent: the direct Alloc fails, while the
  // AutoAlloc two lines on succeeds.
  f.Arm(hostsdk::FaultKind::DESCRIPTION);
  EXPECT_EQ(Description::Alloc(), nullptr);
  AutoAlloc<Description> d;
  ASSERT_NE(d.Get(), nullptr);
  BaseObject* cam = Insert(Ocamera, "Cam");
  // Unlike an armed fault, this flag stays on until it is cleared, so it must be reset before the
  // build that has to succeed.
  f.getDescriptionFails = true;
  EXPECT_FALSE(cam->GetDescription(d));
  f.getDescriptionFails = false;
  ASSERT_TRUE(cam->GetDescription(d));
  f.browseInitFails = true;
  EXPECT_EQ(d->BrowseInit(), nullptr);
  f.browseInitFails = false;
  // A handle this description never gave out reads nothing.
  Int32 bogus = 0;
  const BaseContainer* bc = nullptr;
  DescID id, group;
  // The description was built successfully above and has entries to give, so the refusal comes
  // from the foreign handle and not from an empty list.
  EXPECT_FALSE(d->GetNext(&bogus, &bc, id, group));
}

// The probe loads its resource before it adds its own table, so 6900 and 6901 come first and the
// six k entries follow in table order.
TEST_F(SceneDescriptionTest, TagBuildLoadsItsResourceThenItsEntries) {
  BaseTag* tag = AddTag(Insert(Onull, "N"));
  const host::DescQuery q = host::QueryDescription(tag);
  ASSERT_TRUE(q.ok);
  // The probe sets LOADED only after its loop has run to the end, so the flag also shows that no
  // entry was refused.
  EXPECT_EQ(q.flags & DESCFLAGS_DESC::LOADED, DESCFLAGS_DESC::LOADED);
  std::vector<Int32> ids;
  for (const host::DescEntry& e : q.entries) ids.push_back(e.id[0].id);
  EXPECT_EQ(ids, (std::vector<Int32>{6900, 6901, kGroup, kSpeed, kToggle, kTarget, kPress, kOrder}));
  const host::DescEntry* note = q.Find(DescID(6901));
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->parent, DescID(DescLevel(6900, DTYPE_GROUP, 0)));
  EXPECT_EQ(note->attributes->GetString(DESC_NAME), String("Note"));
  EXPECT_EQ(note->order, 1);
  std::vector<Int32> children;
  // Children matches the direct parent only. kGroup itself hangs under the plug-in's id and 6901
  // under 6900, so neither appears here.
  for (const host::DescEntry* e : q.Children(DescID(DescLevel(kGroup, DTYPE_GROUP, 0))))
    children.push_back(e->id[0].id);
  EXPECT_EQ(children, (std::vector<Int32>{kSpeed, kToggle, kTarget, kPress, kOrder}));
}

// Covers the two ways a build yields fewer entries: the description refuses one, which leaves
// LOADED unset, or the caller asks for a single id, which still counts as a complete build.
TEST_F(SceneDescriptionTest, RefusalStopsTheBuildAndSingleIdsFilterIt) {
  BaseTag* tag = AddTag(Insert(Onull, "N"));
  // Two SetParameter calls pass and the third is refused: kGroup and kSpeed get in, kToggle
  // doesn't. The probe then returns true at once without setting LOADED, hence ok with no flag.
  // Entries loaded from the resource don't count towards the two.
  host::Host::Get().faults.refuseDescriptionAfter = 2;
  host::DescQuery q = host::QueryDescription(tag);
  // A negative value turns the refusal off; the single-id query below needs an unlimited build.
  host::Host::Get().faults.refuseDescriptionAfter = -1;
  ASSERT_TRUE(q.ok);
  EXPECT_EQ(q.flags & DESCFLAGS_DESC::LOADED, DESCFLAGS_DESC::NONE);
  EXPECT_EQ(q.entries.size(), 4u);  // the two resource entries and two accepted ones
  EXPECT_EQ(q.entries.back().id[0].id, kSpeed);

  const DescID single(kToggle);
  // The probe skips each table entry that isn't part of the single id but still reaches the end of
  // its loop, so LOADED is set although kSpeed is absent.
  q = host::QueryDescription(tag, &single);
  ASSERT_TRUE(q.ok);
  EXPECT_EQ(q.flags & DESCFLAGS_DESC::LOADED, DESCFLAGS_DESC::LOADED);
  EXPECT_NE(q.Find(DescID(kToggle)), nullptr);
  EXPECT_EQ(q.Find(DescID(kSpeed)), nullptr);

  AutoAlloc<Description> d;
  host::SetSingleDescID(d, &single);
  ASSERT_NE(d->GetSingleDescID(), nullptr);
  EXPECT_EQ(*d->GetSingleDescID(), single);
  // Passing null removes the filter, and GetSingleDescID then returns null, which builders read as
  // a request for everything.
  host::SetSingleDescID(d, nullptr);
  EXPECT_EQ(d->GetSingleDescID(), nullptr);
}

// A resource line reads ENTRY, id, type, parent, quoted name, with parent 0 for the top level. One
// bad line must reject the whole file, including the good lines before it.
TEST_F(SceneDescriptionTest, BadResourcesAreRefusedAndAddNothing) {
  BaseTag* tag = AddTag(Insert(Onull, "N"));
  struct Case {
    const char* what;
    // A std::string and not a char pointer, because the binary case holds zero bytes. Its length
    // of 16 is given explicitly, or the text would end at the first zero.
    std::string text;
  };
  // Parents must be declared above their children, so the case with ENTRY 2 after ENTRY 1 fails
  // although the group does exist in the file. 99999999999 is beyond the Int32 maximum of
  // 2147483647.
  const Case cases[] = {
      {"unquoted name", "ENTRY 1 19 0 Speed\n"},
      {"quote inside name", "ENTRY 1 19 0 \"Sp\"eed\"\n"},
      {"undeclared parent", "ENTRY 1 19 77 \"Speed\"\n"},
      {"parent declared after", "ENTRY 1 19 2 \"Speed\"\nENTRY 2 1 0 \"G\"\n"},
      {"declared twice", "ENTRY 1 1 0 \"G\"\nENTRY 1 19 0 \"Speed\"\n"},
      {"not a number", "ENTRY x1 19 0 \"Speed\"\n"},
      {"overflowing number", "ENTRY 99999999999 19 0 \"Speed\"\n"},
      {"truncated line", "ENTRY 1 19\n"},
      {"unknown keyword", "PARAM 1 19 0 \"Speed\"\n"},
      {"binary garbage", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each bad text follows a valid group line. Were the loader to keep what it read before the
    // error, ReadDescription below would return 6900 instead of nothing.
    WriteResource("ENTRY 6900 1 0 \"Basic\"\n" + c.text);
    // Cleared for each case, so that the count below covers this load alone: one failed load, one
    // console line that names the file.
    host::Host::Get().records.console.clear();
    AutoAlloc<Description> d;
    EXPECT_FALSE(d->LoadDescription(kProbeTag));
    EXPECT_TRUE(host::ReadDescription(d).empty());
    ASSERT_EQ(host::Host::Get().records.console.size(), 1u);
    EXPECT_NE(host::Host::Get().records.console[0].GetUtf8().find("Probe.res:"), std::string::npos);
    // This loads the same file again through the probe's build, so it comes after the console
    // count. The probe returns false when LoadDescription does, which makes the whole query fail.
    EXPECT_FALSE(host::QueryDescription(tag).ok);
  }
  std::filesystem::remove(root_ / "res" / "description" / "Probe.res");
  AutoAlloc<Description> d;
  EXPECT_FALSE(d->LoadDescription(kProbeTag));
  EXPECT_FALSE(d->LoadDescription(424242));  // no such type
  // The fault also covers built-in types such as Ocamera, whose description doesn't come from
  // Probe.res.
  host::Host::Get().faults.loadDescriptionFails = true;
  EXPECT_FALSE(d->LoadDescription(Ocamera));
}

// Allocation runs Init first and then fills in description defaults for values still absent. The
// entry type decides whether a default is stored: kGroup has a default of 1 in the probe's table
// and still gets no value.
TEST_F(SceneDescriptionTest, NewTagsTakeTheDefaultsOfValueEntries) {
  BaseTag* tag = AddTag(Insert(Onull, "N"));
  const BaseContainer* bc = tag->GetDataInstance();
  // The entry's own default is 0.5, so 2.5 shows that defaults don't overwrite.
  EXPECT_EQ(bc->GetFloat(kSpeed), 2.5);  // written by Init, kept
  // A bool default is stored as an integer: the table's true becomes a DA_LONG of 1.
  EXPECT_EQ(bc->GetData(kToggle).GetType(), DA_LONG);
  EXPECT_EQ(bc->GetInt32(kToggle), 1);
  EXPECT_EQ(bc->GetInt32(kOrder), -1);
  EXPECT_TRUE(bc->Contains(6901));  // the resource's string entry
  // Groups and buttons hold no value; a link without default stays absent.
  EXPECT_FALSE(bc->Contains(kGroup));
  EXPECT_FALSE(bc->Contains(6900));
  EXPECT_FALSE(bc->Contains(kPress));
  EXPECT_FALSE(bc->Contains(kTarget));

  // A tag whose description cannot be built still exists, without defaults.
  host::Host::Get().faults.loadDescriptionFails = true;
  BaseTag* bare = BaseTag::Alloc(kProbeTag);
  ASSERT_NE(bare, nullptr);
  EXPECT_FALSE(bare->GetDataInstance()->Contains(kToggle));
  BaseTag::Free(bare);
  // Cleared before the next fault is armed, so the null below can only come from the TAG fault.
  host::Host::Get().faults.loadDescriptionFails = false;
  host::Host::Get().faults.Arm(hostsdk::FaultKind::TAG);
  EXPECT_EQ(BaseTag::Alloc(kProbeTag), nullptr);
}

TEST_F(SceneDescriptionTest, DataTypeDefaults) {
  struct Case {
    Int32 dtype;
    Int32 defaultType;  // DA_NIL: no default
  };
  for (const Case& c : {Case{DTYPE_GROUP, DA_NIL}, Case{DTYPE_BUTTON, DA_NIL}, Case{DTYPE_LONG, DA_LONG},
                        Case{DTYPE_REAL, DA_REAL}, Case{DTYPE_TIME, DA_TIME}, Case{DTYPE_STRING, DA_STRING},
                        Case{DTYPE_BASELISTLINK, DA_NIL}, Case{DTYPE_BOOL, DA_LONG}}) {
    SCOPED_TRACE(c.dtype);
    // The probe starts each entry from this container and then overwrites name and default, so
    // what is checked here reaches its entries unless replaced.
    const BaseContainer bc = GetCustomDataTypeDefault(c.dtype);
    EXPECT_TRUE(bc.Contains(DESC_NAME));
    EXPECT_FALSE(bc.Contains(DESC_CUSTOMGUI));
    // Reading an absent id gives DA_NIL, so this one check also covers the types without a
    // default. Bool expects DA_LONG, as it has no storage type of its own.
    EXPECT_EQ(bc.GetData(DESC_DEFAULT).GetType(), c.defaultType);
  }
  const BaseContainer real = GetCustomDataTypeDefault(DTYPE_REAL);
  EXPECT_LT(real.GetFloat(DESC_MIN), real.GetFloat(DESC_MAX));
  // An unknown type gives an empty container and not a failure, so callers can't tell it by an
  // error.
  EXPECT_EQ(GetCustomDataTypeDefault(424242).GetCount(), 0);
}

TEST_F(SceneDescriptionTest, EnablingGetsTheCurrentValueAndTheEntry) {
  BaseTag* tag = AddTag(Insert(Onull, "N"));
  EXPECT_FALSE(host::QueryEnabling(tag, DescID(kSpeed)));  // 2.5 from Init
  tag->GetDataInstance()->SetFloat(kSpeed, 0.5);
  EXPECT_TRUE(host::QueryEnabling(tag, DescID(kSpeed)));
  EXPECT_TRUE(host::QueryEnabling(tag, DescID(kToggle)));
  // A plain object has no probe behind it; its built-in parameter counts as enabled.
  EXPECT_TRUE(host::QueryEnabling(Insert(Onull, "M"), DescID(OBJECT_REL_POSITION)));
}

// A query for enabling has to build the description to find the entry's attributes, and a build
// may write to the node. The query must leave the container as it was.
TEST_F(SceneDescriptionTest, EnablingUndoesWhatTheBuildWritesIntoTheTag) {
  BaseTag* tag = AddTag(Insert(Onull, "N"));
  // A copy, taken before the hook is set. Comparing whole containers at the end would also reveal
  // keys that were added or lost.
  const BaseContainer before = *tag->GetDataInstance();
  Int32 builds = 0;
  ProbeDescriptionHook() = [&](BaseTag* t) {
    ++builds;
    t->GetDataInstance()->SetFloat(kSpeed, 9.0);
  };
  EXPECT_TRUE(host::QueryEnabling(tag, DescID(kToggle)));
  // The hook refers to the local counter, so it is dropped before the test ends. TearDown clears
  // only the message hook.
  ProbeDescriptionHook() = nullptr;
  // One query means one build; the check also proves that the hook really ran and there was a
  // write to undo.
  EXPECT_EQ(builds, 1);
  EXPECT_EQ(*tag->GetDataInstance(), before);
}

}  // namespace
}  // namespace scenetest
