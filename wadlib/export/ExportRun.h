#pragma once

// The export's run: reads, decodes, colours, encodes and writes every image of a plan, on
// worker threads, each lump's bytes held only while its image is made.

#include "wadlib/catalog/WadReader.h"
#include "wadlib/export/ExportPlan.h"

#include <cstddef>
#include <string>
#include <vector>

namespace wadlib::exporting {

class ExportRun {
public:
    // An image not made: why (and the path, when its file could not be written).
    struct Failure {
        std::size_t image; // its place in the plan's images
        std::string problem;
        std::string failedPath;
    };

    // Lumps come from the reader's memory when it holds the file, else each is read when its
    // image is made.
    ExportRun(const ExportPlan& plan, catalog::WadReader& reader);

    // Makes the folders and the files under dir on `threads` threads (0: one per core).
    // False when the run stopped: a folder could not be made, or a read of the WAD failed
    // (no image is started after it, as every later read would fail too); `stop()` says why.
    bool run(const std::string& dir, unsigned threads);

    // The images not made, in plan order (those the run did not reach after a stop aside).
    const std::vector<Failure>& failures() const { return failures_; }
    // Why the run stopped: the folder or the WAD, and the system's reason.
    const Failure& stop() const { return stop_; }

private:
    const ExportPlan& plan_;
    catalog::WadReader& reader_;
    std::vector<Failure> failures_;
    Failure stop_;
};

} // namespace wadlib::exporting
