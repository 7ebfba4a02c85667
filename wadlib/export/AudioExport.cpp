/*
 * Plans and writes the audio files of an export. consider collects undamaged sounds and music,
 * finish then gives each a path, and run reads, converts and stages them, so the calls must come
 * in that order. makeFolders may create the folders ahead of run; both share made_ and folders_,
 * where slot 0 is sounds and slot 1 is music. After a successful run, files_ holds just the files
 * that were staged.
 */
#include "wadlib/export/AudioExport.h"

#include "wadlib/AsciiFold.h"
#include "wadlib/audio/DmxSound.h"
#include "wadlib/audio/Mus.h"

#include <array>
#include <map>

namespace wadlib::exporting {

namespace {

namespace cat = catalog;

std::string_view folderOf(AudioKind kind) {
    return kind == AudioKind::Sound ? "sounds" : "music";
}

} // namespace

std::string_view audioFrom(AudioKind kind) {
    switch (kind) {
    case AudioKind::Sound:
        return "sound";
    case AudioKind::Mus:
        return "music";
    case AudioKind::Midi:
        break;
    }
    return "midi";
}

void AudioExport::consider(const cat::CatalogEntry& e) {
    if (!e.damage.empty()) {
        return;
    }
    if (e.kind == cat::LumpKind::Mus) {
        files_.push_back({AudioKind::Mus, e.entry, {}});
    } else if (e.kind == cat::LumpKind::Midi) {
        files_.push_back({AudioKind::Midi, e.entry, {}});
    } else if (e.kind == cat::LumpKind::Sound) {
        // Only a sound whose count covers its bytes comes back from its WAV byte for byte;
        // the catalog has read its header already, and the run reads it again to be sure.
        files_.push_back({AudioKind::Sound, e.entry, {}});
    }
}

void AudioExport::finish() {
    // Keyed by folder and upper-cased name, so names differing only in case count as a clash even
    // where the file system ignores case. MUS and MIDI lumps share the music folder and therefore
    // the key.
    std::map<std::pair<bool, std::string>, std::size_t> uses;
    const auto key = [](const PlannedAudio& a) {
        std::string folded(a.lump.name.view());
        for (char& c : folded) {
            c = upperAscii(c);
        }
        return std::pair(a.kind == AudioKind::Sound, folded);
    };
    for (const PlannedAudio& a : files_) {
        ++uses[key(a)];
    }
    for (PlannedAudio& a : files_) {
        std::string path(folderOf(a.kind));
        path += '/';
        escape_(path, a.lump.name.view());
        // Each member of a clash gets its lump index, the first one included: two music lumps
        // named A at 5 and 9 become music/A-5.mid and music/A-9.mid.
        if (uses[key(a)] > 1) {
            path += '-';
            path += std::to_string(a.lump.index);
        }
        path += a.kind == AudioKind::Sound ? ".wav" : ".mid";
        a.file = std::move(path);
    }
}

bool AudioExport::makeFolders(outdir::OutputFolder& out) {
    for (const PlannedAudio& a : files_) {
        const std::size_t f = a.kind == AudioKind::Sound ? 0 : 1;
        if (!made_[f]) {
            if (!out.folder(folderOf(a.kind), folders_[f])) {
                return false;
            }
            made_[f] = true;
        }
    }
    return true;
}

bool AudioExport::run(outdir::OutputFolder& out, cat::WadReader& reader,
                      std::vector<Skipped>& skipped, std::mutex* reads) {
    std::vector<unsigned char> bytes;
    std::vector<unsigned char> converted;
    std::vector<PlannedAudio> kept;
    for (std::size_t i = 0; i < files_.size(); ++i) {
        const PlannedAudio& a = files_[i];
        const std::size_t f = a.kind == AudioKind::Sound ? 0 : 1;
        bytes.resize(a.lump.size);
        std::unique_lock<std::mutex> hold;
        // The lock spans both the read and readFailed, so another thread's read cannot change the
        // reader's state between them. It is released before the slower conversion.
        if (reads != nullptr) {
            hold = std::unique_lock<std::mutex>(*reads);
        }
        const std::size_t got = reader.readLump(a.lump, 0, bytes);
        const bool failed = reader.readFailed();
        if (hold.owns_lock()) {
            hold.unlock();
        }
        if (failed || got != a.lump.size) {
            // files_ is still the full plan on failure, so this index names the lump that stopped
            // the run.
            stoppedAt_ = i;
            return false;
        }
        std::string problem;
        bool ok = true;
        // A view, not a copy: MIDI goes out as read, the other kinds from converted. It holds only
        // until the next pass reuses these buffers.
        std::span<const unsigned char> file = bytes;
        if (a.kind == AudioKind::Sound) {
            audio::DmxSound s;
            ok = audio::readDmxSound(bytes, s, problem);
            if (ok) {
                audio::dmxToWav(s, converted);
                file = converted;
            } else {
                // A sound of another shape stays a raw lump, unsaid: it is not damage.
                continue;
            }
        } else if (a.kind == AudioKind::Mus) {
            ok = audio::musToMidi(bytes, converted, problem);
            file = converted;
        }
        if (!ok) {
            skipped.push_back({a.lump, std::move(problem)});
            continue;
        }
        // Made on first need, so a kind whose lumps are all skipped leaves no empty folder unless
        // makeFolders ran.
        if (!made_[f]) {
            if (!out.folder(folderOf(a.kind), folders_[f])) {
                // An index past the last file tells a folder failure from the failure of one file.
                stoppedAt_ = files_.size();
                return false;
            }
            made_[f] = true;
        }
        // folders_[f] already stands for the folder, so only the part after the slash is passed:
        // music/A.mid gives A.mid.
        const std::string_view name = std::string_view(a.file).substr(a.file.find('/') + 1);
        if (!out.stage(folders_[f], name, file)) {
            stoppedAt_ = i;
            return false;
        }
        kept.push_back(a);
    }
    files_ = std::move(kept);
    return true;
}

} // namespace wadlib::exporting
