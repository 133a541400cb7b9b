// The country names: the game's catalogue, and what a damaged catalogue does.
#include "match/countries_list.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/log_capture.h"
#include "support/match_fixture.h"
#include "support/temp_dir.h"

namespace deuce {
namespace {

// Checks the country data from both ends. The real match scene must give twenty names with a
// non-null flag image for each, and the file reader must drop malformed rows yet keep the good
// ones. The reader is run on a small file written into a temporary directory, so it needs no
// scene.
TEST(CountriesList, TheMatchSceneNamesAndFlagsTwentyCountries) {
    Match_Fixture f;
    ASSERT_TRUE(f.load());
    const Countries_List& cl = f.countries();
    ASSERT_EQ(cl.Country_Names.size(), 20u);
    EXPECT_EQ(cl.Country_Names[0], "USA");
    EXPECT_EQ(cl.Country_Names[13], "GREAT BRITAIN");
    EXPECT_EQ(cl.Country_Names[19], "SPAIN");
    ASSERT_EQ(cl.Country_Sprites.size(), 20u);
    for (const Image* flag : cl.Country_Sprites) EXPECT_NE(flag, nullptr);
}

TEST(CountriesList, BadLinesAreReportedWithTheirLineAndSkipped) {
    Temp_Dir dir;
    const std::string file = (dir.path() / "countries.tsv").string();
    {
        std::ofstream out(file);
        out << "# code\tname\tspoken\tflag\n"
            << "0\tUSA\tUnited States\tfill #fff\n"
            << "x\tNOWHERE\n"  // line 3: no code
            << "2\t\tEmpty\n"  // line 4: no name
            << "1\tCANADA\tCanada\r\n";
    }
    Log_Capture logs("match");
    std::vector<std::string> names;
    // False does not mean an empty result: of four data rows, two are bad and reported, and the
    // other two names are still stored in file order.
    EXPECT_FALSE(read_country_names(file, names));
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "USA");
    EXPECT_EQ(names[1], "CANADA");
    const std::vector<std::string> errors = logs.errors();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("countries.tsv:3"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("countries.tsv:4"), std::string::npos) << errors[1];

    // The vector starts with an entry so that clearing it before the failed open would show.
    std::vector<std::string> untouched{"kept"};
    EXPECT_FALSE(read_country_names((dir.path() / "missing.tsv").string(), untouched));
    EXPECT_EQ(untouched, std::vector<std::string>{"kept"});
}

}  // namespace
}  // namespace deuce
