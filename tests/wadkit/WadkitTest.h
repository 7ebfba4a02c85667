#pragma once

// What the wadkit tests share: running the program, copies of the real WADs, and TSV
// splitting. Header-only, so that every test file of the folder can include it. Every WAD a
// writing command makes in a test is read by two readers we did not write as well.

#include "support/Process.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace wadkit_test {

inline std::vector<std::vector<std::string>> tsvRows(const std::string& text);
inline std::string unescape(const std::string& field);
inline void expectReadersAgree(const std::string& wad);

// The WAD a successful writing command placed, or "" for any other command.
inline std::string writtenWad(const std::vector<std::string>& args) {
    static const char* const writers[] = {"build", "edit", "merge", "compact", "prune"};
    if (args.empty() ||
        std::find(std::begin(writers), std::end(writers), args[0]) == std::end(writers)) {
        return "";
    }
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--dry-run" || args[i] == "--help") {
            return "";
        }
    }
    for (std::size_t i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == "-o" || args[i] == "--output") {
            return args[i + 1];
        }
    }
    // --in-place: the input, the first argument that is not an option.
    if (std::find(args.begin(), args.end(), "--in-place") != args.end()) {
        for (std::size_t i = 1; i < args.size(); ++i) {
            if (!args[i].starts_with("-")) {
                return args[i];
            }
        }
    }
    return "";
}

inline testing_support::RunResult wadkit(std::vector<std::string> args,
                                         const testing_support::RunOptions& options = {}) {
    const std::string written = writtenWad(args);
    args.insert(args.begin(), WADKIT_EXE);
    testing_support::RunResult r = testing_support::run(args, options);
    if (r.status == 0 && !written.empty() && std::filesystem::is_regular_file(written) &&
        !written.ends_with(".pk3") && !written.ends_with(".zip")) {
        expectReadersAgree(written);
    }
    return r;
}

// A copy of a real WAD in the folder, so that no test can touch the installed one.
inline std::string copyInto(const testing_support::TempDir& dir, const std::string& from,
                            const std::string& name) {
    const std::string to = dir.file(name);
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
    return to;
}

inline std::vector<std::string> split(const std::string& line, char by) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, by)) {
        fields.push_back(field);
    }
    if (!line.empty() && line.back() == by) {
        fields.emplace_back();
    }
    return fields;
}

// A TSV or text field decoded: every \xNN back to its byte.
inline std::string unescape(const std::string& field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] == 'x') {
            out.push_back(static_cast<char>(std::stoi(field.substr(i + 2, 2), nullptr, 16)));
            i += 3;
        } else {
            out.push_back(field[i]);
        }
    }
    return out;
}

// The rows of a TSV text, header first, each split at tabs.
inline std::vector<std::vector<std::string>> tsvRows(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        rows.push_back(split(line, '\t'));
    }
    return rows;
}

// "NAME SIZE" a line, in directory order, as list shows it.
inline std::string listedBySize(const std::string& wad) {
    const auto r = testing_support::run({WADKIT_EXE, "list", "--format", "tsv", wad});
    EXPECT_EQ(r.status, 0) << r.err;
    std::string lines;
    for (const auto& row : tsvRows(r.out)) {
        if (row.size() > 3 && row[0] != "index") {
            lines += unescape(row[1]) + " " + row[3] + "\n";
        }
    }
    return lines;
}

inline std::string listedByOmgifol(const std::string& wad) {
    const auto r = testing_support::run(
        {"/usr/bin/python3", "-c",
         "import omg, sys\nfor e in omg.WadIO(sys.argv[1]).entries: print(e.name, e.size)", wad});
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
}

// deutex -wadir wants an IWAD in its folder, and a folder whose path has no capital: it folds
// paths to lower case. One for the whole process.
inline const std::string& deutexIwadFolder() {
    struct Folder {
        std::string path = "/tmp/wadkit-peers-" + std::to_string(::getpid());
        Folder() {
            std::filesystem::create_directories(path);
            std::filesystem::copy_file(FREEDOOM2_WAD, path + "/doom2.wad",
                                       std::filesystem::copy_options::overwrite_existing);
        }
        ~Folder() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static const Folder folder;
    return folder.path;
}

// deutex -wadir's table: "NAME  SIZE  TYPE" a line after its header.
inline std::string listedByDeutex(const std::string& wad) {
    const auto r =
        testing_support::run({"/usr/games/deutex", "-doom2", deutexIwadFolder(), "-wadir", wad});
    EXPECT_EQ(r.status, 0) << r.err;
    std::istringstream in(r.out);
    std::string line, lines;
    bool table = false;
    const std::regex entry(R"(^(\S+)\s+(\d+)(\s.*)?$)");
    while (std::getline(in, line)) {
        if (line.rfind("Entry\t", 0) == 0) {
            table = true;
            continue;
        }
        std::smatch m;
        if (table && std::regex_match(line, m, entry)) {
            lines += m[1].str() + " " + m[2].str() + "\n";
        }
    }
    return lines;
}

// Each reader shows some names its own way (omgifol folds to capitals and replaces what is no
// letter or digit, DeuTex cuts at odd bytes): a name is compared where it is a plain one, and
// every entry's size and place always.
inline void expectSameDirectory(const std::string& peer, const std::string& ours) {
    const std::vector<std::string> theirs = split(peer, '\n'), mine = split(ours, '\n');
    ASSERT_EQ(theirs.size(), mine.size()) << peer << "against\n" << ours;
    const std::regex plain(R"(^[A-Z0-9_\-\[\]\\]+ \d+$)");
    for (std::size_t i = 0; i < mine.size(); ++i) {
        if (std::regex_match(mine[i], plain)) {
            EXPECT_EQ(theirs[i], mine[i]) << "entry " << i;
        } else {
            EXPECT_EQ(theirs[i].substr(theirs[i].rfind(' ') + 1),
                      mine[i].substr(mine[i].rfind(' ') + 1))
                << "entry " << i << ": " << theirs[i] << " against " << mine[i];
        }
    }
}

inline void expectReadersAgree(const std::string& wad) {
    static const bool deutex = std::filesystem::exists("/usr/games/deutex");
    SCOPED_TRACE("the readers we did not write, on " + wad);
    const std::string ours = listedBySize(wad);
    expectSameDirectory(listedByOmgifol(wad), ours);
    // DeuTex refuses a WAD of no entries.
    if (deutex && !ours.empty()) {
        expectSameDirectory(listedByDeutex(wad), ours);
    }
}

} // namespace wadkit_test
