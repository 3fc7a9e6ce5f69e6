// The JSON the dump is written with.
#include "engine/tooling/JsonWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(JsonText, WritesEveryKindOfValueAsValidJson)
{
    engine::JsonText out;
    out.StartObject();
    out.Key("name");
    out.String(std::string("say \"hi\"\n\0end", 13));
    out.Key(std::string("numbers"));
    out.StartArray();
    out.Int(-3);
    out.Uint(4000000000u);
    out.Int64(-5000000000);
    out.Uint64(18446744073709551615ull);
    out.Double(0.5);
    out.EndArray();
    out.Key("flags");
    out.StartArray();
    out.Bool(true);
    out.Bool(false);
    out.Null();
    out.EndArray();
    out.EndObject();
    EXPECT_EQ(out.str(), "{\"name\":\"say \\\"hi\\\"\\n\\u0000end\",\"numbers\":[-3,4000000000,-5000000000,"
                         "18446744073709551615,0.5],\"flags\":[true,false,null]}");
}

// A value that has no JSON form must not leave the dump without one: the rest of the
// document would no longer parse.
TEST(JsonText, NumbersWithoutAJsonFormAreNull)
{
    engine::JsonText out;
    out.StartArray();
    out.Double(std::nan(""));
    out.Double(std::numeric_limits<double>::infinity());
    out.Int(1);
    out.EndArray();
    EXPECT_EQ(out.str(), "[null,null,1]");
}

} // namespace
