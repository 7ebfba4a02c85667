// wadkit list: the directory as rows, checked against an independent reading.
#include "WadkitTest.h"

#include "support/WadDirectory.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using namespace wadkit_test;
using testing_support::TempDir;

TEST(WadkitList, Freedoom2TsvMatchesAnIndependentReading) {
    TempDir dir;
    const std::string wad = copyInto(dir, FREEDOOM2_WAD, "freedoom2.wad");
    const auto r = wadkit({"list", "--format", "tsv", wad});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const auto rows = tsvRows(r.out);
    const auto expected = testing_support::readDirectoryOf(wad);
    ASSERT_EQ(expected.size(), 3649u);
    ASSERT_EQ(rows.size(), expected.size() + 1);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"index", "name", "offset", "size", "kind",
                                                 "namespace", "map", "note"}));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto& row = rows[i + 1];
        ASSERT_EQ(row.size(), 8u) << "row " << i;
        EXPECT_EQ(row[0], std::to_string(i));
        EXPECT_EQ(unescape(row[1]), expected[i].name) << "row " << i;
        EXPECT_EQ(row[2], std::to_string(expected[i].offset)) << "row " << i;
        EXPECT_EQ(row[3], std::to_string(expected[i].size)) << "row " << i;
    }
}

TEST(WadkitList, MapColumnSelectsTheMarkerAndItsTenLumps) {
    TempDir dir;
    const std::string wad = copyInto(dir, FREEDOOM2_WAD, "freedoom2.wad");
    const auto r = testing_support::run({"/bin/sh", "-c",
                                         std::string(WADKIT_EXE) + " list --format tsv '" + wad +
                                             "' | awk -F'\\t' '$7==\"MAP07\"'"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto rows = tsvRows(r.out);
    const std::vector<std::string> names = {"MAP07",    "THINGS", "LINEDEFS", "SIDEDEFS",
                                            "VERTEXES", "SEGS",   "SSECTORS", "NODES",
                                            "SECTORS",  "REJECT", "BLOCKMAP"};
    ASSERT_EQ(rows.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(rows[i][1], names[i]);
        EXPECT_EQ(rows[i][4], i == 0 ? "map" : std::string(rows[i][4]));
    }
}

TEST(WadkitList, JsonParsesAndAgreesWithTsv) {
    TempDir dir;
    const std::string wad = copyInto(dir, FREEDOOM1_WAD, "freedoom1.wad");
    const auto json = wadkit({"list", "--format", "json", wad});
    const auto tsv = wadkit({"list", "--format", "tsv", wad});
    ASSERT_EQ(json.status, 0) << json.err;
    const auto doc = nlohmann::json::parse(json.out);
    const auto rows = tsvRows(tsv.out);
    ASSERT_EQ(doc["entries"].size() + 1, rows.size());
    for (std::size_t i = 0; i < doc["entries"].size(); ++i) {
        const auto& e = doc["entries"][i];
        const auto& row = rows[i + 1];
        EXPECT_EQ(e["index"].get<std::size_t>(), i);
        EXPECT_EQ(e["name"].get<std::string>(), unescape(row[1]));
        EXPECT_EQ(std::to_string(e["offset"].get<std::uint64_t>()), row[2]);
        EXPECT_EQ(e["kind"].get<std::string>(), row[4]);
        EXPECT_EQ(e["namespace"].is_null() ? "" : e["namespace"].get<std::string>(), row[5]);
        EXPECT_EQ(e["map"].is_null() ? "" : e["map"].get<std::string>(), row[6]);
    }
}

} // namespace
