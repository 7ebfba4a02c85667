#pragma once

// The export's sounds and music: DOOM digital sounds as WAV files under sounds/, MUS scores
// as MIDI files and MIDI lumps as they are under music/, each with the word the manifest
// marks it by so that build turns it back into the lump.

#include "wadlib/catalog/CatalogEntry.h"
#include "wadlib/catalog/WadReader.h"
#include "wadlib/outdir/OutputFolder.h"

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace wadlib::exporting {

enum class AudioKind : std::uint8_t { Sound, Mus, Midi };

struct PlannedAudio {
    AudioKind kind;
    catalog::LumpEntry lump;
    std::string file; // relative to the export folder: "sounds/DSPISTOL.wav"
};

// What a manifest line ends in for the file: `from sound`, `from music`, `from midi`.
std::string_view audioFrom(AudioKind kind);

class AudioExport {
public:
    explicit AudioExport(std::function<void(std::string&, std::string_view)> escapeFileName)
        : escape_(std::move(escapeFileName)) {}

    // Takes the entry when it is a sound or music that converts (a sound whose count covers
    // its bytes exactly; the rest stay raw lumps). Entries come in directory order.
    void consider(const catalog::CatalogEntry& e);
    // Names the files once every entry is considered: NAME-INDEX where names repeat.
    void finish();

    struct Skipped {
        catalog::LumpEntry lump;
        std::string problem;
    };

    // Converts each and stages it in `out` (placed with the rest by out.place()); false when a
    // folder or file could not be written or the WAD not read (out's or the reader's reason).
    // A score that does not convert is left out, named in `skipped` with the problem; a
    // sound of another shape than the one its WAV gives back stays a raw lump, unsaid.
    // Reads under `reads` when given, the lock of the other threads reading the reader.
    bool run(outdir::OutputFolder& out, catalog::WadReader& reader, std::vector<Skipped>& skipped,
             std::mutex* reads = nullptr);
    // Makes the folders of the candidates' kinds now, for a run beside other threads staging
    // in out: a folder is not made while they stage. False with out's reason.
    bool makeFolders(outdir::OutputFolder& out);

    // Before a run, the candidates; after it, the files staged.
    const std::vector<PlannedAudio>& files() const { return files_; }
    // Where a run stopped: the lump's place among the candidates, or their count for a folder.
    std::size_t stoppedAt() const { return stoppedAt_; }

private:
    std::function<void(std::string&, std::string_view)> escape_;
    std::vector<PlannedAudio> files_;
    std::size_t stoppedAt_ = 0;
    std::array<std::size_t, 2> folders_{};
    std::array<bool, 2> made_{};
};

} // namespace wadlib::exporting
