#pragma once

// The export's run: reads, decodes, colours, encodes and writes every image of a plan, on
// worker threads, each lump's bytes held only while its image is made. Images of the same
// bytes (or textures of the same definition) are made once and written under each name;
// all of it within a budget of the file's size, and the workers within one of memory.

#include "wadlib/catalog/WadReader.h"
#include "wadlib/export/ExportPlan.h"
#include "wadlib/outdir/OutputFolder.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace wadlib::exporting {

// What a run may spend for a file of `fileSize` bytes: the pixels of each image it makes
// once, and for each file written the most bytes its PNG can take.
std::uint64_t exportBudget(std::uint64_t fileSize);

class ExportRun {
public:
    // An image not made, or where the run stopped: why (and the path, when a folder or file
    // could not be written).
    struct Failure {
        std::size_t image; // its place in the plan's images
        std::string problem;
        std::string failedPath;
    };

    // Lumps come from the reader's memory when it holds the file, else each is read when its
    // image is made, under `reads` when given: the lock of every other thread reading the
    // same reader meanwhile.
    ExportRun(const ExportPlan& plan, catalog::WadReader& reader, std::mutex* reads = nullptr);

    // Makes the folders under `sub` of out ("" for out itself) and writes each image there as
    // a temporary of out, for out.place() to put in place, on `threads` threads (0: one per
    // core). False when the run stopped: a folder or a file could not be written, or a read
    // of the WAD failed (no image is started after it); `stop()` says why.
    bool run(outdir::OutputFolder& out, const std::string& sub, unsigned threads);

    // The images not made, in plan order (those the run did not reach after a stop aside).
    const std::vector<Failure>& failures() const { return failures_; }
    // Why the run stopped: the folder or the WAD, and the system's reason.
    const Failure& stop() const { return stop_; }
    // An image's width and height as its PNG file gives them (0 for one not made).
    struct Size {
        std::int32_t width = 0;
        std::int32_t height = 0;
    };
    const std::vector<Size>& sizes() const { return sizes_; }
    // The images left unmade because they would pass exportBudget, in plan order.
    const std::vector<std::uint32_t>& pastBudget() const { return pastBudget_; }
    std::uint64_t budget() const { return budget_; }

private:
    const ExportPlan& plan_;
    catalog::WadReader& reader_;
    std::mutex* reads_;
    std::vector<Failure> failures_;
    Failure stop_;
    std::vector<Size> sizes_;
    std::vector<std::uint32_t> pastBudget_;
    std::uint64_t budget_ = 0;
};

} // namespace wadlib::exporting
