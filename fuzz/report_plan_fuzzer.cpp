// The report's model of an arbitrary file, loaded as the report loads it, and every page
// made in memory through the streamed path, no file written: each page's tags close in
// order, and no page passes its bound.
#include "FuzzSupport.h"

#include "wadkit/report/LoadedWad.h"
#include "wadkit/report/ReportPages.h"
#include "wadkit/report/ReportPlan.h"

#include "wadlib/catalog/WadReader.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace {

[[noreturn]] void fault(const char* what, std::string_view page) {
    std::fprintf(stderr, "%s\n%.*s\n", what,
                 static_cast<int>(std::min<std::size_t>(page.size(), 4096)), page.data());
    std::abort();
}

bool isVoid(std::string_view tag) {
    return tag == "meta" || tag == "link" || tag == "img" || tag == "br";
}

// Every element opened is closed, innermost first; void and self-closed ones stand alone.
void checkTags(std::string_view page) {
    std::vector<std::string_view> open;
    for (std::size_t at = page.find('<'); at != std::string_view::npos;
         at = page.find('<', at + 1)) {
        const std::size_t end = page.find('>', at);
        if (end == std::string_view::npos) {
            fault("a tag is not ended", page.substr(at));
        }
        std::string_view tag = page.substr(at + 1, end - at - 1);
        if (tag.starts_with('!')) {
            continue; // the doctype
        }
        const bool closing = tag.starts_with('/');
        const bool selfClosed = tag.ends_with('/');
        tag = tag.substr(closing ? 1 : 0);
        tag = tag.substr(0, tag.find_first_of(" /"));
        if (closing) {
            if (open.empty() || open.back() != tag) {
                fault("an end tag closes what is not open", page.substr(at));
            }
            open.pop_back();
        } else if (!selfClosed && !isVoid(tag)) {
            open.push_back(tag);
        }
    }
    if (!open.empty()) {
        fault("an element is left open", page.substr(page.size() > 200 ? page.size() - 200 : 0));
    }
}

std::string streamed(const std::function<bool(const wadkit::MarkupSink&)>& write) {
    std::string page;
    if (!write([&](std::string_view chunk) {
            page += chunk;
            return true;
        })) {
        fault("a page's sink that took every chunk was refused", page);
    }
    return page;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::setUp();
    static const std::string path = fuzzing::scratchFile("input.wad");
    fuzzing::writeInput(path, data, size);

    wadlib::catalog::WadReader reader;
    std::string reason;
    if (!reader.open(path, reason)) {
        return 0;
    }
    wadkit::LoadedWad wad;
    if (!wadkit::loadWad(reader, wad, reason)) {
        return 0;
    }
    wadkit::WadReport report = wadkit::reportOf(wad);
    if (report.lumps.size() != wad.entries.size() || report.maps.size() != wad.maps.size()) {
        fault("the model lost entries or maps", report.file);
    }
    const wadkit::MapPagesDrawn drawn =
        wadkit::drawMapPages(wad, report, [&](const wadkit::MapView& m, std::uint64_t& bytes) {
            if (m.page.empty() || !m.page.starts_with("maps/")) {
                fault("a map page outside maps/", m.page);
            }
            const std::string page = streamed([&](const wadkit::MarkupSink& sink) {
                return wadkit::writeMapPage(report, m, sink);
            });
            checkTags(page);
            if (page.size() > wadkit::mapPageBound(m)) {
                fault("a map page passes its bound", page);
            }
            bytes = page.size();
            return true;
        });
    if (!drawn.staged) {
        fault("drawing stopped though every page was taken", {});
    }
    const std::string index = streamed(
        [&](const wadkit::MarkupSink& sink) { return wadkit::writeIndexPage(report, sink); });
    checkTags(index);
    // The harness's own bound of the index: the fixed page, a row per entry and per map at
    // their longest (every byte of a name escaped as eight).
    const std::uint64_t indexBound = (std::uint64_t{64} << 10) + 256 * report.lumps.size() +
                                     512 * report.maps.size() + 256 * report.kindCounts.size();
    if (index.size() > indexBound) {
        fault("the index passes its bound", index);
    }
    return 0;
}
