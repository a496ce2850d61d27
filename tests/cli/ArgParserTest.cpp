/*
 * Checks how command-line arguments are sorted into options, flags and positional values, with
 * defaults and range checks on numbers, and how chained writer calls become compact JSON.
 */
#include "cli/ArgParser.h"
#include "cli/JsonWriter.h"

#include <gtest/gtest.h>

namespace sw::cli {

TEST(ArgParser, OptionsFlagsPositionalAndOrder)
{
    ArgParser p;
    p.option("sensitivity").option("normalise").flag("json").flag("invert");
    // An option's value may follow as the next argument or after an equals sign. The ordered list
    // keeps both uses of normalise, which makes five entries, and leaves out loop.wav.
    p.parse({ "loop.wav", "--normalise", "90", "--invert", "--sensitivity=60", "--json",
        "--normalise", "100" });
    EXPECT_EQ(p.positional(), std::vector<std::string> { "loop.wav" });
    EXPECT_TRUE(p.has("json"));
    EXPECT_EQ(p.value("normalise"), "100") << "the last one wins";
    EXPECT_EQ(p.integer("sensitivity", 50, 0, 100), 60);
    ASSERT_EQ(p.ordered().size(), 5u);
    EXPECT_EQ(p.ordered()[0], (std::pair<std::string, std::string> { "normalise", "90" }));
    EXPECT_EQ(p.ordered()[1].first, "invert");
}

TEST(ArgParser, Errors)
{
    ArgParser p;
    p.option("bars").flag("json");
    EXPECT_THROW(p.parse({ "--bars" }), UsageError);
    ArgParser q;
    q.option("bars");
    q.parse({ "--bars", "x" });
    EXPECT_THROW(q.integer("bars", 1, 0, 32767), UsageError);
    ArgParser r;
    r.option("bars");
    r.parse({ "--bars", "40000" });
    EXPECT_THROW(r.integer("bars", 1, 0, 32767), UsageError);
    // An absent option yields the default; one that is present must parse and lie in range, and
    // 40000 exceeds both limits used here.
    EXPECT_EQ(r.number("missing", 0.5, 0, 1), 0.5);
    EXPECT_THROW(r.number("bars", 0, 0, 100), UsageError);
}

TEST(JsonWriter, NestingEscapesAndNumbers)
{
    JsonWriter j;
    j.beginObject()
        .key("name")
        .value("a\"b\\c\n")
        .key("list")
        .beginArray()
        .value(1)
        .value(2.5)
        .value(true);
    j.beginObject()
        .key("x")
        .value(std::int64_t(-3))
        .endObject()
        .endArray()
        .key("tempo")
        .value(120.0)
        .endObject();
    // 120.0 is written without a fraction, and the line break as a two-character escape.
    EXPECT_EQ(j.str(), R"({"name":"a\"b\\c\n","list":[1,2.5,true,{"x":-3}],"tempo":120})");
}

} // namespace sw::cli
