// Scenes and templates as data: loading by polling, objects kept across loads, cloning with
// references remapped, nested templates, and the validator's messages.
#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/TypeRegistry.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

namespace {

// Carries one member of each reference kind the tests resolve: an object, a component, a list of
// transforms and a template. Only speed is mandatory, so the smallest valid entry is a type plus a
// speed. Leaving speed out is what the MissingField case relies on.
struct Link : wc::Component {
  wc::Ref<wc::GameObject> target;
  wc::Ref<Link> other;
  float speed = 0;
  // The default is deliberately not zero: the cloning test omits this field and expects 3, which a
  // value-initialised int could not give.
  int count = 3;
  std::vector<wc::Ref<wc::Transform>> points;
  wc::TemplateRef<> spawn;
  // The strings given here are the keys in the JSON, and the visitor reads into the members by
  // reference. A key that no call here names is reported, as "sped" is in the TypoInFieldName
  // case.
  void VisitFields(wc::FieldVisitor& v) override {
    v("speed", speed);
    v.Optional("count", count);
    v.Optional("target", target);
    v.Optional("other", other);
    v.Optional("points", points);
    v.Optional("spawn", spawn);
  }
};
// Registration lets a data file name the component by the string "Link". A name without a
// registration is refused as an unknown component type, which the "Linq" case checks.
WC_REGISTER_COMPONENT(Link);

// The value names also appear in the validator's message: a number outside them is reported as "99
// is not one of Slow, Fast".
WC_ENUM(Pace, Slow, Fast)

// Fields that declare what a data file may hold in them.
struct Ruled : wc::Component {
  // The defaults of count, ratio and tags satisfy the rules declared below, 1 >= 1 tag included,
  // so a case can break one field and leave these others out.
  int32_t count = 1;
  float ratio = 0.5f;
  Pace pace = Pace::Slow;
  std::vector<std::string> tags{"a"};
  wc::TemplateRef<> needed;
  void VisitFields(wc::FieldVisitor& v) override {
    // Both ends belong to the range: 0 is reported as below the smallest allowed value, which is 1
    // itself.
    v.Optional("count", count, {.min = 1, .max = 10});
    v.Optional("ratio", ratio, {.min = 0, .max = 1});
    v.Optional("pace", pace);
    v.Optional("tags", tags, {.nonEmpty = true});
    v.Optional("needed", needed, {.nonEmpty = true});
    // This must come after the reads of count and tags, because it compares the members those
    // calls fill. With count 1 and tags "a" and "b" it tests 1 >= 2, fails, and is reported
    // against the component rather than against a field. The cast matches the unsigned type of
    // size().
    v.Require(size_t(count) >= tags.size(), "\"count\" must be at least the number of tags");
  }
};
WC_REGISTER_COMPONENT(Ruled);

// An asset is a typed data file without objects. Its file names the type at the top level, where a
// template file has a name, components and children, and the failed-load test plays the two shapes
// against each other.
struct Tuning : wc::Asset {
  float speed = 0;
  void VisitFields(wc::FieldVisitor& v) override { v("speed", speed); }
};
WC_REGISTER_ASSET(Tuning);

struct Keeper : wc::Component {
  // The object is marked from its own Awake, so a scene file gets a lasting object just by listing
  // this component; the test makes no call for it.
  void Awake() override { wc::DontDestroyOnLoad(gameObject()); }
};
WC_REGISTER_COMPONENT(Keeper);

// A global because components built from a file cannot be handed a counter. It keeps its value
// from one test to the next, so a test must zero it before the frames it wants to count.
int g_starts = 0;
struct CountsStarts : wc::Component {
  void Start() override { ++g_starts; }
};
WC_REGISTER_COMPONENT(CountsStarts);

// Swaps the scene from inside its own Start, which means the scene that owns this component is
// replaced while the call is still running. Nothing may touch the component's members after
// LoadSceneNow returns.
struct LoadsInStart : wc::Component {
  std::string scene;
  void VisitFields(wc::FieldVisitor& v) override { v("scene", scene); }
  void Start() override { wc::Engine::Get().LoadSceneNow(scene); }
};
WC_REGISTER_COMPONENT(LoadsInStart);

class SceneDataTest : public ::testing::Test {
 protected:
  // Tests fill the directory first and then build a local EngineFixture on its path. As the engine
  // is a local of the test body and this is a member of the fixture, the engine is gone before the
  // directory is.
  wildcat::test::TempDir assets;
  void Write(const std::string& path, const std::string& json) { assets.Write(path, json); }
};

TEST_F(SceneDataTest, ALoadCompletesAtTheEndOfTheFrameAndReplacesAllButKeptObjects) {
  Write("Scenes/A.json", R"({"objects":[{"name":"inA"},{"name":"keeper","components":[{"type":"Keeper"}]}]})");
  Write("Scenes/B.json", R"({"objects":[{"name":"inB"}]})");
  wildcat::test::EngineFixture fx(assets.Path(), false);
  auto& e = fx.engine();
  ASSERT_TRUE(e.LoadSceneNow("A"));
  EXPECT_EQ(e.ActiveSceneName(), "A");

  // The call only schedules the load and hands back an operation to poll. The checks that follow
  // run before another frame, so they still see scene A whole.
  auto op = e.LoadSceneAsync("B");
  EXPECT_FALSE(op->isDone);
  EXPECT_NE(e.FindObjectByName("inA"), nullptr) << "the old scene stays until the frame ends";
  // One frame is enough, since the swap happens at its end. After it the operation is done, the
  // active name has changed, and "keeper" is the one object of A still to be found.
  fx.Frames(1);
  EXPECT_TRUE(op->isDone);
  EXPECT_EQ(e.ActiveSceneName(), "B");
  EXPECT_EQ(e.FindObjectByName("inA"), nullptr);
  EXPECT_NE(e.FindObjectByName("inB"), nullptr);
  EXPECT_NE(e.FindObjectByName("keeper"), nullptr);
}

// The old scene's components still waiting for their Start are freed by the load: they never start.
TEST_F(SceneDataTest, AStartThatLoadsASceneAtOnceStartsNothingOfTheOldScene) {
  // "switch" is listed ahead of "late" so that the second component's Start is still pending when
  // the first one replaces the scene. That pending Start is what the test is about.
  Write("Scenes/A.json", R"({"objects":[{"name":"switch","components":[{"type":"LoadsInStart","scene":"B"}]},
                                        {"name":"late","components":[{"type":"CountsStarts"}]}]})");
  Write("Scenes/B.json", R"({"objects":[{"name":"inB","components":[{"type":"CountsStarts"}]}]})");
  wildcat::test::EngineFixture fx(assets.Path(), false);
  ASSERT_TRUE(fx.engine().LoadSceneNow("A"));
  // Zeroed after the load and before the first frame, so the count covers just the starts made by
  // the frames below.
  g_starts = 0;
  // The first frame's Start makes the swap, and the second leaves room for the new scene's
  // component to start wherever in the first frame the swap fell. A start from the old scene as
  // well would make the count 2.
  fx.Frames(2);
  EXPECT_EQ(fx.engine().ActiveSceneName(), "B");
  EXPECT_EQ(g_starts, 1) << "only the new scene's component starts";
}

TEST_F(SceneDataTest, AMissingSceneIsAFatalErrorNamingIt) {
  // With a real file in both folders, the misses below are due to the names asked for and not to
  // an empty asset tree.
  Write("Scenes/Other.json", R"({"objects":[]})");
  Write("Resources/Other.json", R"({"name":"Other"})");
  wildcat::test::EngineFixture fx(assets.Path(), false);
  wc::ScopedReportCapture reports;
  EXPECT_FALSE(fx.engine().LoadSceneNow("Nowhere"));
  EXPECT_TRUE(reports.Has("data.missing_scene"));
  EXPECT_NE(fx.engine().FatalError().find("Nowhere"), std::string::npos);
  // A name the file system cannot even look up is no scene and no resource either; asking never throws.
  EXPECT_FALSE(fx.engine().resources().SceneExists(std::string(300, 'L')));
  // 300 characters are more than the 255 that common file systems allow in one name, so the lookup
  // itself can fail with an error instead of a plain "not found". Both queries must turn that into
  // false.
  EXPECT_FALSE(fx.engine().resources().Exists(std::string(300, 'L')));
}

// A path that failed to load as a template still loads as an asset (and the other way round): the
// two kinds keep their failures apart.
TEST_F(SceneDataTest, AFailedTemplateLoadDoesNotHideAnAssetOfTheSamePath) {
  // The "type" key makes this an asset, while Plain.json has the shape of a template. Each file is
  // first asked for as the wrong kind and then as the right one.
  Write("Resources/Tuning.json", R"({"type": "Tuning", "speed": 3})");
  Write("Resources/Plain.json", R"({"name": "Plain"})");
  wildcat::test::EngineFixture fx(assets.Path(), false);
  auto& res = fx.engine().resources();
  {
    // The capture lives just for these braces, so a report from this step cannot satisfy a check
    // in a later one.
    wc::ScopedReportCapture reports;
    EXPECT_EQ(res.LoadTemplate("Tuning"), nullptr);
    EXPECT_TRUE(reports.Has("data.invalid")) << "an asset file is not a template";
  }
  // This load has to follow the failed one. If both kinds shared one record of failed paths,
  // "Tuning" would already be marked as bad and this would return null.
  auto tuning = res.Load<Tuning>("Tuning");
  ASSERT_NE(tuning, nullptr);
  EXPECT_EQ(tuning->speed, 3);

  {
    wc::ScopedReportCapture reports;
    EXPECT_EQ(res.LoadAsset("Plain"), nullptr);
    EXPECT_TRUE(reports.Has("data.invalid"));
  }
  EXPECT_NE(res.LoadTemplate("Plain"), nullptr);
  {
    // A fresh capture is needed to see that the repeated request adds nothing. The result is still
    // null, but the failure was already reported by the block above.
    wc::ScopedReportCapture reports;
    EXPECT_EQ(res.LoadAsset("Plain"), nullptr);
    EXPECT_TRUE(reports.Reports().empty()) << "a failure is reported once";
  }
}

TEST_F(SceneDataTest, InstancesPointAtTheirOwnCopiesNotAtTheTemplate) {
  // "#b" refers to an object by its id, and "#b/Tip" goes on from there by child name. The same
  // "#b" fills both an object reference and a component reference; for the latter it resolves to
  // the Link on B.
  Write("Resources/Things/Pair.json", R"({
    "name": "Pair", "position": [1, 2, 3],
    "components": [{"type": "Link", "speed": 2, "target": "#b", "other": "#b", "points": ["#b", "#b/Tip"]}],
    "children": [{"name": "B", "id": "b", "components": [{"type": "Link", "speed": 5}],
                  "children": [{"name": "Tip", "position": [0, 1, 0]}]}]
  })");
  wildcat::test::EngineFixture fx(assets.Path(), false);
  auto tpl = fx.engine().resources().LoadTemplate("Things/Pair");
  ASSERT_TRUE(tpl);
  wc::GameObject& first = wc::Instantiate(*tpl->Root());
  // The pose given here replaces the template's own (1, 2, 3). The quaternion has w first, so it
  // is the identity, and the Tip checked below stays straight above B.
  wc::GameObject& second = wc::Instantiate(*tpl->Root(), {10, 0, 0}, wc::Quat(1, 0, 0, 0));
  auto* l1 = first.GetComponent<Link>();
  auto* l2 = second.GetComponent<Link>();
  // Stops the test here if a component is missing, because the checks below dereference both
  // pointers.
  ASSERT_TRUE(l1 && l2);
  EXPECT_EQ(first.transform().position(), wc::Vec3(1, 2, 3)) << "a template instantiates at its own pose";
  EXPECT_EQ(second.transform().position(), wc::Vec3(10, 0, 0));
  // Two instances are compared with their own children, so a reference left on the template or
  // shared between the copies would fail for at least one of them.
  EXPECT_EQ(l1->target.get(), &first.transform().GetChild(0).gameObject());
  EXPECT_EQ(l2->target.get(), &second.transform().GetChild(0).gameObject());
  // 5 is the speed of the Link on B; the root's own Link has 2, so this shows which of the two was
  // found.
  EXPECT_EQ(l1->other->speed, 5);
  EXPECT_EQ(l1->count, 3) << "an omitted optional field keeps its default";
  ASSERT_EQ(l2->points.size(), 2u);
  EXPECT_EQ(l2->points[1]->gameObject().name(), "Tip");
  // Root (10, 0, 0) plus B at the origin plus Tip's (0, 1, 0) gives (10, 1, 0).
  EXPECT_EQ(l2->points[1]->position(), wc::Vec3(10, 1, 0));
}

TEST_F(SceneDataTest, NestedTemplatesTakeOverridesAndExtraChildren) {
  // Both Links start with speed 1, so a 9 on Panel can only have come from the override.
  Write("Resources/Zone.json", R"({"name": "Zone", "components": [{"type": "Link", "speed": 1}],
                                   "children": [{"name": "Panel", "components": [{"type": "Link", "speed": 1}]}]})");
  // The id is given at the place of nesting, and "#entry/Panel" reaches through it into the nested
  // template. The override's path is counted from the nested root, hence plain "Panel". Name and
  // position given here replace those of Zone's root.
  Write("Resources/Mine.json", R"({"name": "Mine", "components": [{"type": "Link", "speed": 0, "other": "#entry/Panel"}],
    "children": [{"template": "Zone", "id": "entry", "name": "Entry", "position": [0, 0, 4],
                  "overrides": [{"path": "Panel", "type": "Link", "speed": 9}],
                  "children": [{"name": "Extra"}]}]})");
  wildcat::test::EngineFixture fx(assets.Path(), false);
  auto tpl = fx.engine().resources().LoadTemplate("Mine");
  ASSERT_TRUE(tpl);
  auto& m = wc::Instantiate(*tpl->Root());
  auto* link = m.GetComponent<Link>();
  // An unresolved reference would make the two checks below dereference null, so this one is an
  // assertion.
  ASSERT_TRUE(link->other);
  EXPECT_EQ(link->other->speed, 9);
  EXPECT_EQ(link->other->gameObject().name(), "Panel");
  auto* entry = m.transform().Find("Entry");
  ASSERT_NE(entry, nullptr);
  EXPECT_NE(entry->Find("Panel"), nullptr);
  EXPECT_NE(entry->Find("Extra"), nullptr) << "children listed beside a nested template are added to it";
  EXPECT_EQ(entry->localPosition(), wc::Vec3(0, 0, 4));
}

// One broken file and the text its report must contain. The parameters are aggregates, so template
// cases can leave the last member out.
struct BadCase {
  // Doubles as the suffix of the generated test's name, so it must be unique in the list and hold
  // letters and digits only, with no spaces.
  const char* name;
  std::string json;
  const char* expected;  // text the message must contain
  bool scene = false;    // a scene file rather than a template
  // GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it a
  // case would be shown as a dump of its bytes.
  friend void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }
};

// `levels` objects, each the only child of the one before.
std::string NestedChildren(int levels) {
  // Each level opens one object and one list, and the leaf adds one more object. 60 levels are
  // therefore 121 brackets deep, under the file limit of 128, yet 61 objects deep, over the limit
  // of 50, so that case gets past the parser's check and fails in the builder. 5000 levels fail on
  // the file's own nesting.
  std::string s;
  for (int i = 0; i < levels; ++i) s += R"({"name":"L","children":[)";
  s += R"({"name":"Leaf"})";
  for (int i = 0; i < levels; ++i) s += "]}";
  return s;
}

class BadTemplate : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadTemplate, IsRefusedWithFileObjectPathAndField) {
  wildcat::test::TempDir assets;
  const BadCase& c = GetParam();
  // A valid template for the cases that nest or override one, so the fault reported is the one the
  // case is about.
  assets.Write("Resources/Spawn.json", R"({"name": "Spawn"})");
  // Scenes and templates are looked up in different folders, and the path check below follows the
  // same choice.
  assets.Write(c.scene ? "Scenes/Bad.json" : "Resources/Bad.json", c.json);
  wildcat::test::EngineFixture fx(assets.Path(), false);
  wc::ScopedReportCapture reports;
  if (c.scene) EXPECT_FALSE(fx.engine().LoadSceneNow("Bad"));
  else EXPECT_EQ(fx.engine().resources().LoadTemplate("Bad"), nullptr);
  ASSERT_FALSE(reports.Reports().empty());
  // The messages are joined because a file may give several reports and the expected text may be
  // in any of them. The joined text is also printed when a check fails.
  std::string all;
  for (auto& r : reports.Reports()) all += r.message + "\n";
  EXPECT_NE(all.find(c.scene ? "assets/Scenes/Bad.json" : "assets/Resources/Bad.json"), std::string::npos) << all;
  EXPECT_NE(all.find(c.expected), std::string::npos) << all;
}

// An expected text is matched as a substring, so it starts as far left as the case cares about:
// "R/C (Link): field" pins object path, component and field, while "field" alone leaves the object
// open. A case whose text begins in "Scenes" form must set the last member to true. 1e39 is valid
// JSON and fits a double but exceeds the largest float, about 3.4e38.
INSTANTIATE_TEST_SUITE_P(
    Validator, BadTemplate,
    ::testing::Values(
        BadCase{"MissingField", R"({"name":"R","children":[{"name":"C","components":[{"type":"Link"}]}]})",
                "R/C (Link): field \"speed\": missing"},
        BadCase{"MistypedField", R"({"name":"R","components":[{"type":"Link","speed":"fast"}]})",
                "field \"speed\": expected a number, found a string"},
        BadCase{"TypoInFieldName", R"({"name":"R","components":[{"type":"Link","speed":1,"sped":2}]})",
                "field \"sped\": no such field"},
        BadCase{"UnknownComponent", R"({"name":"R","components":[{"type":"Linq"}]})",
                "R: field \"components[0].type\": unknown component type \"Linq\""},
        BadCase{"DanglingReference", R"({"name":"R","components":[{"type":"Link","speed":1,"target":"#nope"}]})",
                "no object with id \"nope\""},
        BadCase{"MissingTemplate", R"({"name":"R","components":[{"type":"Link","speed":1,"spawn":"Gone"}]})",
                "\"Gone\" is not a loadable template"},
        BadCase{"NotJson", R"({"name": )", "not valid JSON"},
        // Wrong kinds of value where the format wants a name, a string, a list or an object.
        BadCase{"NameNotAString", R"({"objects":[{"name":5}]})", "objects[0]: field \"name\": expected a string", true},
        BadCase{"ChildNotAnObject", R"({"name":"R","children":[{"name":"A"}, 7]})", "R/children[1]: expected an object"},
        BadCase{"ComponentsNotAList", R"({"name":"R","components":{"type":"Link"}})",
                "R: field \"components\": expected an array"},
        BadCase{"ComponentTypeNotAString", R"({"name":"R","components":[{"type":3}]})",
                "field \"components[0].type\": expected a string"},
        BadCase{"EnabledNotABoolean", R"({"name":"R","components":[{"type":"Link","speed":1,"enabled":"no"}]})",
                "R (Link): field \"enabled\": expected a boolean"},
        BadCase{"TemplateNotAString", R"({"objects":[{"name":"A","template":["Spawn"]}]})",
                "field \"template\": expected a template's resource path", true},
        BadCase{"OverrideNotAnObject", R"({"objects":[{"name":"A","template":"Spawn","overrides":[5]}]})",
                "A: field \"overrides[0]\": expected an object, found an integer", true},
        BadCase{"OverridePathNotAString",
                R"({"objects":[{"name":"A","template":"Spawn","overrides":[{"path":1,"type":"Link"}]}]})",
                "field \"overrides[0].path\": expected a string", true},
        BadCase{"OverridesNotAList", R"({"objects":[{"name":"A","template":"Spawn","overrides":"Link"}]})",
                "A: field \"overrides\": expected an array", true},
        // Numbers and values the field cannot hold.
        BadCase{"FloatBeyondTheFloatRange", R"({"name":"R","components":[{"type":"Link","speed":1e39}]})",
                "field \"speed\": 1e+39 is outside the range of a float"},
        BadCase{"PositionBeyondTheFloatRange", R"({"name":"R","position":[0,-1e300,0]})",
                "R: field \"position\": element 1 is outside the range of a float"},
        BadCase{"EnumerationNumberOutOfRange", R"({"name":"R","components":[{"type":"Ruled","pace":99}]})",
                "field \"pace\": 99 is not one of Slow, Fast"},
        BadCase{"BelowTheDeclaredRange", R"({"name":"R","components":[{"type":"Ruled","count":0}]})",
                "field \"count\": 0 is below the smallest allowed value, 1"},
        BadCase{"AboveTheDeclaredRange", R"({"name":"R","components":[{"type":"Ruled","ratio":1.5}]})",
                "field \"ratio\": 1.5 is above the largest allowed value, 1"},
        BadCase{"EmptyWhereSomethingIsNeeded", R"({"name":"R","components":[{"type":"Ruled","tags":[]}]})",
                "field \"tags\": must not be empty"},
        BadCase{"NullWhereAReferenceIsNeeded", R"({"name":"R","components":[{"type":"Ruled","needed":null}]})",
                "field \"needed\": must name a template's resource path"},
        BadCase{"ACrossFieldCondition", R"({"name":"R","components":[{"type":"Ruled","count":1,"tags":["a","b"]}]})",
                "R (Ruled): \"count\" must be at least the number of tags"},
        // Depth: the file's nesting is counted before it is parsed, the objects' while building.
        BadCase{"ChildrenFiveThousandDeep", NestedChildren(5000), "nested deeper than 128 levels"},
        BadCase{"ChildrenDeeperThanAnyLevel", NestedChildren(60), "objects nested deeper than 50 levels"}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
