#pragma once

// What the wadkit tests share: running the program, copies of the real WADs, and TSV
// splitting. Header-only, so that every test file of the folder can include it.

#include "support/Process.h"
#include "support/TempDir.h"

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace wadkit_test {

inline testing_support::RunResult wadkit(std::vector<std::string> args,
                                         const testing_support::RunOptions& options = {}) {
    args.insert(args.begin(), WADKIT_EXE);
    return testing_support::run(args, options);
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

} // namespace wadkit_test
