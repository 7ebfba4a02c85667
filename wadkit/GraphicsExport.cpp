#include "wadkit/GraphicsExport.h"

#include "wadkit/CommandSupport.h"
#include "wadkit/ExportManifest.h"
#include "wadkit/writers/Diagnostic.h"
#include "wadkit/writers/Escape.h"
#include "wadkit/writers/Manifest.h"

#include "wadlib/catalog/Catalog.h"
#include "wadlib/export/AudioExport.h"
#include "wadlib/export/ExportPlan.h"
#include "wadlib/export/ExportRun.h"

#include <CLI/CLI.hpp>
#include <fmt/core.h>

#include <exception>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace wadkit {

namespace {

namespace cat = wadlib::catalog;
namespace ex = wadlib::exporting;

// Reports the run of the sounds and music (made beside the images, or now after them when
// `ran` is empty); false after a failed read or write, with every file left unplaced.
bool exportAudio(const ExportRequest& request, cat::WadReader& reader, ex::AudioExport& audio,
                 wadlib::outdir::OutputFolder& out, std::size_t images, std::size_t planned,
                 std::optional<bool> ran, std::vector<ex::AudioExport::Skipped>& skipped,
                 int& status) {
    if (!ran) {
        ran = audio.run(out, reader, skipped);
    }
    for (const ex::AudioExport::Skipped& s : skipped) {
        diagnose(request.wad, fmt::format("{} (#{}): skipped, {}", shownName(s.lump.name.view()),
                                          s.lump.index, s.problem));
        status = 1;
    }
    if (*ran) {
        return true;
    }
    if (out.reason().empty()) {
        const wadlib::catalog::LumpEntry& lump = audio.files()[audio.stoppedAt()].lump;
        const std::string why = reader.readFailed() && !reader.damage().empty()
                                    ? reader.damage().back().reason
                                    : "its bytes could not be read";
        diagnose(reader.path(),
                 fmt::format("{} (#{}): {}", shownName(lump.name.view()), lump.index, why));
        out.abandon();
        return false;
    }
    out.abandon();
    diagnoseUnwritten(out, images + planned - out.placed());
    return false;
}

// Plans, runs and reports; `next` and `damage` give the catalog's walk. Without a target
// it opens request.dir and places the files itself.
int exportFrom(const ExportRequest& request, cat::WadReader& reader,
               const std::function<bool(cat::CatalogEntry&)>& next,
               const std::function<std::vector<cat::Damage>()>& damage, const ExportTarget* target,
               std::vector<ExportedImage>* written, ExportSkips* skips) {
    ex::ExportPlan plan;
    // Sounds and music come with a whole export of the export command.
    const bool withAudio = request.audio && request.names.empty() && target == nullptr;
    ex::AudioExport audio(appendFileNameEscaped);
    const auto walk = [&](cat::CatalogEntry& e) {
        if (!next(e)) {
            return false;
        }
        if (withAudio) {
            audio.consider(e);
        }
        return true;
    };
    const bool usable = plan.build(reader, walk, damage,
                                   {request.names, request.paletteWad, appendFileNameEscaped});
    // Damage is reported as every command reports it; damaged lumps are left out.
    int status = reportDamage(reader, plan.damage);
    for (const ex::ExportPlan::Note& note : plan.notes) {
        diagnose(note.file, shownName(note.text));
        status = 1;
        if (skips != nullptr) {
            skips->notes.push_back(note.text);
        }
    }
    if (!usable) {
        if (skips != nullptr) {
            skips->planned = false;
        }
        return 1;
    }
#if defined(__GLIBC__)
    // Each image allocates and frees buffers of a few hundred kilobytes on its worker; with
    // glibc's default trim threshold every free at the top of a worker's heap hands the
    // pages back (an madvise) only to fault them in again for the next image.
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
    wadlib::outdir::OutputFolder own;
    wadlib::outdir::OutputFolder& out = target != nullptr ? target->out : own;
    const std::string sub = target != nullptr ? target->sub : std::string();
    const std::size_t later = target != nullptr ? target->later : 0;
    std::mutex reads;
    ex::ExportRun run(plan, reader, &reads);
    if (target == nullptr && !own.open(request.dir)) {
        diagnoseUnwritten(own, plan.images.size());
        return 1;
    }
    // An earlier run's manifest would name files of another WAD, or of this one half written.
    const bool manifest = request.manifest && target == nullptr;
    std::vector<ExportedImage> made;
    if (manifest) {
        own.removeBeforePlacing(0, manifestFileName);
        if (written == nullptr) {
            written = &made;
        }
    }
    std::vector<ex::AudioExport::Skipped> skipped;
    std::size_t audioPlanned = 0;
    std::optional<bool> audioRan;
    bool finished = false;
    {
        // The sounds and music are made on a thread of their own while the workers make the
        // images: after them they added a fifth to the export's time. One job keeps the
        // reads in one order, after the images'.
        std::exception_ptr thrown;
        {
            // Joined however the images' run ends, as a jthread would be (the page's C++
            // library has none).
            struct Joined {
                std::thread thread;
                ~Joined() {
                    if (thread.joinable()) {
                        thread.join();
                    }
                }
            } alongside;
            if (withAudio) {
                audio.finish();
                audioPlanned = audio.files().size();
                if (request.jobs != 1 && audio.makeFolders(own)) {
                    alongside.thread = std::thread([&] {
                        try {
                            audioRan = audio.run(own, reader, skipped, &reads);
                        } catch (...) {
                            thrown = std::current_exception();
                        }
                    });
                }
            }
            finished = run.run(out, sub, request.jobs);
        }
        if (thrown) {
            std::rethrow_exception(thrown);
        }
    }
    const auto what = [](const ex::PlannedImage& image) {
        const std::string_view name = image.lump.name.view();
        return image.kind == ImageKind::Texture
                   ? fmt::format("texture {}", shownName(name))
                   : fmt::format("{} (#{})", shownName(name), image.index);
    };
    auto failure = run.failures().begin();
    auto past = run.pastBudget().begin();
    for (std::size_t i = 0; i < plan.images.size(); ++i) {
        const ex::PlannedImage& image = plan.images[i];
        const std::string_view name = image.lump.name.view();
        if (past != run.pastBudget().end() && *past == i) {
            ++past;
            continue;
        }
        if (failure != run.failures().end() && failure->image == i) {
            diagnose(request.wad, fmt::format("{}: skipped, {}", what(image), failure->problem));
            status = 1;
            if (skips != nullptr) {
                skips->images.push_back({image.kind, std::string(name), image.index,
                                         failure->problem, plan.patchNames(image)});
            }
            ++failure;
            continue;
        }
        // After a stop the images not reached were not made either.
        if (written != nullptr && finished) {
            const ex::ExportRun::Size size = run.sizes()[i];
            written->push_back({image.kind, std::string(name), image.index, plan.fileOf(image),
                                plan.patchNames(image), size.width, size.height});
        }
    }
    if (withAudio && finished && out.reason().empty() &&
        !exportAudio(request, reader, audio, own,
                     plan.images.size() - run.failures().size() - run.pastBudget().size(),
                     audioPlanned, audioRan, skipped, status)) {
        return 1;
    }
    const std::size_t pastBudget = run.pastBudget().size();
    if (pastBudget > 0) {
        const std::string note = budgetNote(pastBudget, pastBudget == 1 ? "image" : "images",
                                            run.budget(), "pixels and PNG bytes");
        diagnose(request.wad, note);
        status = 1;
        if (skips != nullptr) {
            skips->pastBudget = pastBudget;
            skips->budgetNote = note;
        }
    }
    if (manifest && finished && status == 0 && out.reason().empty()) {
        std::vector<ConvertedLump> converted;
        for (const ExportedImage& image : *written) {
            if (image.kind == ImageKind::Picture || image.kind == ImageKind::Flat) {
                converted.push_back({static_cast<std::uint32_t>(image.index), image.file,
                                     image.kind == ImageKind::Picture ? "picture" : "flat"});
            }
        }
        if (withAudio) {
            for (const ex::PlannedAudio& a : audio.files()) {
                converted.push_back({a.lump.index, a.file, std::string(ex::audioFrom(a.kind))});
            }
        }
        if (!stageExportManifest(reader, converted, own) && own.reason().empty()) {
            status = 1;
        }
    }
    // After a failed write only the batches placed before it stay.
    if (!out.reason().empty()) {
        out.abandon();
        diagnoseUnwritten(out, plan.images.size() - run.failures().size() - pastBudget + later -
                                   out.placed());
        return 1;
    }
    if (target == nullptr && !own.place()) {
        diagnoseUnwritten(own,
                          plan.images.size() - run.failures().size() - pastBudget - own.placed());
        return 1;
    }
    if (!finished) {
        // A read of the WAD failed: the images made before it are kept.
        const ex::ExportRun::Failure& stop = run.stop();
        if (stop.image < plan.images.size()) {
            diagnose(stop.failedPath,
                     fmt::format("{}: {}", what(plan.images[stop.image]), stop.problem));
        } else {
            diagnose(stop.failedPath, stop.problem);
        }
        return 1;
    }
    return status;
}

} // namespace

std::string budgetNote(std::size_t count, std::string_view things, std::uint64_t budget,
                       std::string_view spent) {
    return fmt::format("{} {} not written: past the budget of {} {} (64 times the file's size "
                       "and 256 MiB)",
                       count, things, budget, spent);
}

void addJobsOption(CLI::App& sub, unsigned& jobs) {
    sub.add_option("-j,--jobs", jobs, "Threads that export the pictures (default: every core)")
        ->check(CLI::Range(1u, std::numeric_limits<unsigned>::max()))
        ->option_text("N");
}

int exportImages(const ExportRequest& request, std::vector<ExportedImage>* written) {
    cat::WadReader reader;
    if (!openWad(request.wad, reader)) {
        return openFailure(reader);
    }
    cat::Catalog catalog(reader, cat::CatalogOptions{true});
    return exportFrom(
        request, reader, [&](cat::CatalogEntry& e) { return catalog.next(e); },
        [&] { return catalog.damage(); }, nullptr, written, nullptr);
}

int exportImages(const ExportRequest& request, const LoadedSource& source,
                 const ExportTarget& target, std::vector<ExportedImage>* written,
                 ExportSkips* skips) {
    std::size_t at = 0;
    return exportFrom(
        request, source.reader,
        [&](cat::CatalogEntry& e) {
            if (at == source.entries.size()) {
                return false;
            }
            e = source.entries[at++];
            return true;
        },
        [&] { return std::vector<cat::Damage>(source.damage.begin(), source.damage.end()); },
        &target, written, skips);
}

} // namespace wadkit
