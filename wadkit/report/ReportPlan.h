#pragma once

// The report's model of a loaded WAD apart from its images: the summary, the directory, the
// maps with their pages' names, and the drawing of the map pages within their budget. No
// file is touched here, so that tests and the fuzzer reach it as the command does.

#include "wadkit/report/LoadedWad.h"
#include "wadkit/report/ReportModel.h"

#include <cstdint>
#include <functional>

namespace wadkit {

// The summary, directory and maps of the WAD; galleries, textures and palettes are left to
// the images.
WadReport reportOf(const LoadedWad& wad);

// The most bytes a map page can take: each line and thing of its drawing at its longest,
// and the rest of the page.
std::uint64_t mapPageBound(const MapView& view);

struct MapPagesDrawn {
    std::uint64_t budget = 0;   // of page bytes, from the file's size
    std::size_t pastBudget = 0; // pages not drawn, their links cleared
    bool staged = true;         // false when `stage` failed, which ends the drawing
};

// Draws each map page whose drawing fits what is left of the budget, its geometry read just
// before and let go just after `stage`, so that one map's geometry is held at a time.
// `stage` writes the page and sets the bytes it made; false stops.
MapPagesDrawn drawMapPages(const LoadedWad& wad, WadReport& report,
                           const std::function<bool(const MapView&, std::uint64_t&)>& stage);

} // namespace wadkit
