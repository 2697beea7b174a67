// Which entries the tag greys out: baked, with and without a target object, outside a document.
#include <gtest/gtest.h>

#include <vector>

#include "interface_fixture.h"

namespace {

using Enabling = InterfaceTest;

enum class Setup { NO_DATA, NO_DOCUMENT, BAKED, NO_TARGET, TARGET, TARGET_DELETED, TARGET_ELSEWHERE, TARGET_IS_TAG };

// The IDs asked: the target's follow, the rotation follow, "Un-Bake", a plain parameter, the root
// group, the priority, and a two-level ID of each follow (judged by its first level).
const std::vector<DescID> kAsked = {
    DescID(TARGET_SMOOTH),
    DescID(OVERSHOOT_TARGET),
    DescID(OVERSHOOT_TARGET_FADE),
    DescID(TARGET_EXTRA),
    DescID(INITIAL_ROT_SMOOTH),
    DescID(INITIAL_ROT_OVERSHOOT),
    DescID(ROT_OVERSHOOT_FADE),
    DescID(UNBAKE),
    DescID(POSITION_INTENSITY),
    DescID(TAG_PLUGIN_ID),
    DescID(EXPRESSION_PRIORITY),
    DescID(DescLevel(TARGET_SMOOTH), DescLevel(VECTOR_X)),
    DescID(DescLevel(INITIAL_ROT_SMOOTH), DescLevel(VECTOR_X)),
};

// Expected answers, in the order of kAsked (1 enabled, 0 greyed).
struct Case {
  Setup setup;
  std::vector<int> enabled;
};

const Case kCases[] = {
    {Setup::NO_DATA, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
    {Setup::NO_DOCUMENT, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {Setup::BAKED, {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}},
    {Setup::NO_TARGET, {0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 0, 1}},
    {Setup::TARGET, {1, 1, 1, 1, 0, 0, 0, 1, 1, 1, 1, 1, 0}},
    {Setup::TARGET_DELETED, {0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 0, 1}},
    {Setup::TARGET_ELSEWHERE, {0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 0, 1}},
    {Setup::TARGET_IS_TAG, {0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 0, 1}},
};

TEST_F(Enabling, AnswersPerSetupAndEntry) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(static_cast<int>(c.setup));
    host::Host::Get().faults.Reset();
    BaseObject* carrier = c.setup == Setup::NO_DOCUMENT ? host::NewObject(Ocamera) : Insert(Ocamera, "Carrier");
    BaseTag* tag = AddTag(carrier);
    ASSERT_NE(tag, nullptr);
    BaseContainer* data = tag->GetDataInstance();
    BaseDocument* other = nullptr;
    switch (c.setup) {
      case Setup::NO_DATA:
        host::Host::Get().faults.FailDataInstance(tag->GetUniqueId());
        data->SetBool(BAKED, true);  // would grey everything if it were read
        break;
      case Setup::NO_DOCUMENT:
      case Setup::NO_TARGET:
        break;
      case Setup::BAKED:
        data->SetBool(BAKED, true);
        break;
      case Setup::TARGET:
        data->SetLink(TARGET_OBJECT, Insert(Onull, "Target"));
        break;
      case Setup::TARGET_DELETED: {
        BaseObject* t = Insert(Onull, "Target");
        data->SetLink(TARGET_OBJECT, t);
        host::DeleteObject(t);
        break;
      }
      case Setup::TARGET_ELSEWHERE:
        other = host::NewDocument();
        data->SetLink(TARGET_OBJECT, Insert(Onull, "Target", other));
        break;
      case Setup::TARGET_IS_TAG:
        data->SetLink(TARGET_OBJECT, tag);
        break;
    }
    const BaseContainer before = *data;
    for (size_t i = 0; i < kAsked.size(); ++i) {
      SCOPED_TRACE(kAsked[i][0].id);
      EXPECT_EQ(Vc(tag)->GetDEnabling(tag, kAsked[i], GeData(), DESCFLAGS_ENABLE::NONE, nullptr), c.enabled[i] == 1);
    }
    host::Host::Get().faults.Reset();
    EXPECT_EQ(*tag->GetDataInstance(), before);  // a question changes nothing
    if (c.setup == Setup::NO_DOCUMENT) host::DeleteObject(carrier);
    if (other != nullptr) host::DeleteDocument(other);
  }
}

TEST_F(Enabling, LinkingATargetSwapsTheGreyedFollowsThroughTheHost) {
  BaseTag* tag = AddTag();
  EXPECT_FALSE(host::QueryEnabling(tag, DescID(TARGET_SMOOTH)));
  EXPECT_TRUE(host::QueryEnabling(tag, DescID(INITIAL_ROT_SMOOTH)));
  ASSERT_TRUE(host::UserSetParameter(tag, DescID(TARGET_OBJECT), GeData(Insert(Onull, "Target"))));
  EXPECT_TRUE(host::QueryEnabling(tag, DescID(TARGET_SMOOTH)));
  EXPECT_FALSE(host::QueryEnabling(tag, DescID(INITIAL_ROT_SMOOTH)));
}

TEST_F(Enabling, AQuestionThroughTheHostAppliesNoPendingChoice) {
  // A changed category and preset wait for the next description build; asking about the menus
  // (whose entries the host builds to answer) must not take them over.
  BaseTag* tag = AddTag();
  BaseContainer* data = tag->GetDataInstance();
  data->SetInt32(CATEGORY, 3);
  data->SetInt32(PRESET, 2);
  data->SetFloat(POSITION_SLOW, 0.7);
  const BaseContainer before = *data;
  for (const Int32 id : {CATEGORY, PRESET, POSITION_SLOW}) EXPECT_TRUE(host::QueryEnabling(tag, DescID(id)));
  EXPECT_EQ(*tag->GetDataInstance(), before);
}

}  // namespace
