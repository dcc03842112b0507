// The record serialiser: layout, enumerations, floats that read back exactly, and bad text.
#include "engine/core/Random.h"
#include "engine/data/Json.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <map>

namespace {

// Members are numbered from 0 in the order listed, so Pear is written as 1 and Plum as 2.
// Reordering them would change the meaning of saved text.
WC_ENUM(Fruit, Apple, Pear, Plum)

struct Inner {
  Fruit fruit = Fruit::Pear;
  std::vector<int32_t> ids;
  void VisitFields(wc::FieldVisitor& v) {
    v("Fruit", fruit);
    v("Ids", ids);
  }
};

// The initial values matter to the tests: a key missing from the text must leave them alone, and
// refused text must not replace the name "x".
struct Outer {
  std::string name = "x";
  bool flag = true;
  float f = 0.1f;
  std::deque<Inner> inners;
  int32_t n = -3;
  // The order of these calls is the order of the keys in the text, and the strings are the keys
  // themselves.
  void VisitFields(wc::FieldVisitor& v) {
    v("Name", name);
    v("Flag", flag);
    v("F", f);
    v("Inners", inners);
    v("N", n);
  }
};

TEST(JsonRecord, WritesFieldsInDeclarationOrderCompactWithEnumsAsNumbers) {
  Outer o;
  o.inners.resize(1);
  o.inners[0].ids = {4, 5};
  EXPECT_EQ(wc::ToJson(o), R"({"Name":"x","Flag":true,"F":0.1,"Inners":[{"Fruit":1,"Ids":[4,5]}],"N":-3})");
}

TEST(JsonRecord, FloatsReadBackAsTheSameFloat) {
  wc::Rng rng(3);
  for (int i = 0; i < 200000; ++i) {
    uint32_t bits = rng.NextU32();
    float f;
    // Random bit patterns reach tiny, huge and negative values alike. Infinities and NaN are
    // skipped because JSON has no number for them.
    std::memcpy(&f, &bits, sizeof f);
    if (!std::isfinite(f)) continue;
    Outer o;
    o.f = f;
    Outer back;
    ASSERT_TRUE(wc::FromJson(wc::ToJson(o), back));
    // Compares bytes, since == would accept 0 for -0.
    ASSERT_EQ(std::memcmp(&back.f, &o.f, sizeof f), 0) << wc::FormatFloat(f);
  }
}

TEST(JsonRecord, RoundTripsAndToleratesMissingKeys) {
  Outer o;
  o.name = "quote \" and \\ and \n";
  o.inners.resize(2);
  o.inners[1].fruit = Fruit::Plum;
  Outer back;
  ASSERT_TRUE(wc::FromJson(wc::ToJson(o), back));
  EXPECT_EQ(back.name, o.name);
  ASSERT_EQ(back.inners.size(), 2u);
  EXPECT_EQ(back.inners[1].fruit, Fruit::Plum);

  Outer partial;
  ASSERT_TRUE(wc::FromJson(R"({"Name":"only"})", partial));
  EXPECT_EQ(partial.name, "only");
  EXPECT_EQ(partial.n, -3) << "a key the text lacks keeps its default";
}

TEST(JsonRecord, RefusesTextThatIsNotThisRecord) {
  // Covers broken text, a wrong outermost type and fields of the wrong type. 1.5 is refused for an
  // integer field rather than rounded, and 99999999999 because it exceeds the int32_t maximum of
  // 2147483647.
  const char* bad[] = {"", "{", "[1,2]", R"({"Name":5})", R"({"Flag":"yes"})", R"({"N":1.5})",
                       R"({"N":99999999999})", R"({"Inners":{}})", "null"};
  for (const char* text : bad) {
    Outer o;
    std::string err;
    EXPECT_FALSE(wc::FromJson(text, o, &err)) << text;
    EXPECT_FALSE(err.empty()) << text;
  }
}

// Nesting is counted before anything is built: 100,000 open arrays in a field would otherwise
// exhaust the stack inside the JSON library.
TEST(JsonRecord, RefusesTextNestedDeeperThanAnyRecord) {
  for (int depth : {100, 100000}) {
    // The brackets balance, so depth is the only thing wrong with the syntax. Name comes first, so
    // a reader that filled fields as it went would already have changed it to "read".
    std::string text = R"({"Name":"read","Inners":[{"Fruit":1,"Ids":)" + std::string(size_t(depth), '[') +
                       std::string(size_t(depth), ']') + "}]}";
    Outer o;
    std::string err;
    EXPECT_FALSE(wc::FromJson(text, o, &err)) << depth;
    EXPECT_NE(err.find("nested deeper than"), std::string::npos) << err;
    EXPECT_EQ(o.name, "x") << "nothing is read from refused text";
  }
  // Brackets inside strings are text, not nesting.
  Outer o;
  // The escaped quote in the middle must not end the string for the nesting count, or the 500
  // braces after it would be taken for real nesting.
  ASSERT_TRUE(wc::FromJson(R"({"Name":")" + std::string(500, '[') + R"(\"{)" + std::string(500, '{') + R"("})", o));
  EXPECT_EQ(o.name, std::string(500, '[') + "\"{" + std::string(500, '{'));
}

TEST(JsonRecord, KeepsUnknownEnumerationNumbersForTheOwnerToJudge) {
  Inner in;
  ASSERT_TRUE(wc::FromJson(R"({"Fruit":7,"Ids":[]})", in));
  EXPECT_EQ(int(in.fruit), 7);
  EXPECT_FALSE(wc::EnumIsValid(in.fruit));
  EXPECT_EQ(wc::EnumName(Fruit::Plum), "Plum");
  EXPECT_EQ(wc::EnumParse<Fruit>("Pear"), Fruit::Pear);
}

}  // namespace
