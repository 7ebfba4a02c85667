#pragma once

#include "wadkit/report/Markup.h"
#include "wadkit/report/ReportModel.h"

#include <string>

namespace wadkit {

// The report's pages as complete HTML documents. The index holds the summary, the
// directory, every thumbnail, texture and palette, and links to one page per map, so that
// the heavy drawings load only when asked for; images load lazily at their final size.
std::string indexPage(const WadReport& report);
std::string mapPage(const WadReport& report, const MapView& map);
std::string diffPage(const DiffReport& diff);

// The same pages handed to sink a chunk at a time as they are made, never held whole; false
// when the sink refused a chunk.
bool writeIndexPage(const WadReport& report, const MarkupSink& sink);
bool writeMapPage(const WadReport& report, const MapView& map, const MarkupSink& sink);
bool writeDiffPage(const DiffReport& diff, const MarkupSink& sink);

// Where a map's page lies: "maps/NAME.html" with bytes a file name cannot hold replaced.
std::string mapPagePath(std::string_view mapName);

} // namespace wadkit
