// wadkit build DIR -o OUT.wad [--iwad|--pwad]: the WAD that DIR's manifest describes.
#include "wadkit/ArchiveSupport.h"
#include "wadkit/BuildConvert.h"
#include "wadkit/Command.h"
#include "wadkit/CommandSupport.h"
#include "wadkit/writers/Diagnostic.h"
#include "wadkit/writers/Manifest.h"

#include "wadlib/writer/AtomicFile.h"
#include "wadlib/writer/WadWriter.h"

#include <CLI/CLI.hpp>
#include <fmt/core.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace wadkit {

namespace {

namespace wr = wadlib::writer;

// Filled by CLI11 while the command line is parsed and read afterwards by runBuild. At most one of
// iwad and pwad is set, since defineBuild makes the flags exclude each other; with neither, the
// manifest's type decides.
struct BuildOptions {
    std::string directory;
    std::string output;
    bool iwad = false;
    bool pwad = false;
};

// The manifest's text; false with the reason. It is as long as the directory, not the WAD.
bool readText(const std::string& path, std::string& text, std::string& reason) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    char buf[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        // A signal can interrupt the read before any byte arrives. That is no failure, so the read
        // is tried again; other errors end it.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            reason = std::strerror(errno);
            ::close(fd);
            return false;
        }
        if (n == 0) {
            break;
        }
        text.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return true;
}

// The path of a file the manifest names: relative to its folder.
std::string pathIn(const std::string& folder, const std::string& file) {
    // With folder "out", "flats/A.png" becomes "out/flats/A.png", while an absolute "/tmp/A.lmp"
    // is used as it stands.
    return file.starts_with('/') ? file : folder + "/" + file;
}

// The size of a regular file the manifest names; false with the reason.
bool sizeOf(const std::string& path, const std::string& file, std::uint64_t& size,
            std::string& reason) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        reason = fmt::format("{}: {}", file, std::strerror(errno));
        return false;
    }
    // stat follows symbolic links, so a link to a regular file passes. Directories, pipes and
    // devices are refused because their st_size does not tell how many bytes a read would give.
    if (!S_ISREG(st.st_mode)) {
        reason = fmt::format("{}: not a regular file", file);
        return false;
    }
    size = static_cast<std::uint64_t>(st.st_size);
    return true;
}

// Returns the exit status: 0 once the output is committed, 1 after a failure, which has been told
// by then. The output is opened only after the manifest is parsed, the lumps are converted and the
// layout is made, so a mistake in the folder is found before the output path is touched.
int runBuild(const BuildOptions& o) {
    const std::string manifestPath = o.directory + "/" + std::string(manifestFileName);
    std::string text;
    std::string reason;
    if (!readText(manifestPath, text, reason)) {
        diagnose(manifestPath, reason);
        return 1;
    }
    Manifest manifest;
    ManifestError error;
    const auto atLine = [&](std::size_t line) {
        return line == 0 ? manifestPath : fmt::format("{}:{}", manifestPath, line);
    };
    if (!parseManifest(text, manifest, error)) {
        diagnose(atLine(error.line), error.reason);
        return 1;
    }
    wr::WadPlan plan;
    const std::string type = o.iwad ? "IWAD" : o.pwad ? "PWAD" : manifest.type;
    wr::setIdentification(plan, type);
    plan.directoryOffset = manifest.directoryOffset;
    plan.lumps.reserve(manifest.lumps.size());
    // Owns the converted bytes. The plan's lumps hold only spans over them, so this vector must
    // outlive the plan's use in writePlan, and its elements must not change once the spans are
    // taken.
    std::vector<std::optional<std::vector<unsigned char>>> converted;
    if (!convertLumps(
            manifest, [&](const std::string& file) { return pathIn(o.directory, file); }, atLine,
            converted)) {
        return 1;
    }
    for (std::size_t i = 0; i < manifest.lumps.size(); ++i) {
        const ManifestLump& l = manifest.lumps[i];
        wr::LumpPlan p;
        std::copy(l.name.begin(), l.name.end(), p.name.begin());
        p.path = pathIn(o.directory, l.file);
        p.offset = l.offset;
        p.shares = l.shares;
        // A converted lump takes its bytes and size from memory. For the others only the size is
        // looked up here, and p.path leads to the bytes.
        if (converted[i]) {
            p.held = std::span<const unsigned char>(*converted[i]);
            p.size = converted[i]->size();
        } else if (!sizeOf(p.path, l.file, p.size, reason)) {
            diagnose(atLine(l.line), reason);
            return 1;
        }
        plan.lumps.push_back(std::move(p));
    }
    // A file edited to another size no longer fits the layout made around it: the lumps are
    // packed instead, and the first such file named.
    if (wr::keepsLayout(plan)) {
        for (std::size_t i = 0; i < plan.lumps.size(); ++i) {
            const ManifestLump& l = manifest.lumps[i];
            // Lumps that share another's bytes and lumps without a recorded size are not compared.
            // For a converted lump the size compared is that of the conversion: 4096 in the
            // manifest against 5000 converted bytes gives up the layout.
            if (!l.shares && l.size && *l.size != plan.lumps[i].size) {
                diagnose(atLine(l.line),
                         fmt::format("{} {} {} bytes, not the {} of the layout; the lumps are "
                                     "packed",
                                     l.file, l.from.empty() ? "holds" : "converts to",
                                     plan.lumps[i].size, *l.size));
                // Only the directory's offset is dropped; the offsets of the single lumps stay set
                // in the plan.
                plan.directoryOffset.reset();
                break;
            }
        }
    }
    if (!manifest.extrasFile.empty()) {
        const std::string path = pathIn(o.directory, manifest.extrasFile);
        std::uint64_t held = 0;
        if (!sizeOf(path, manifest.extrasFile, held, reason)) {
            diagnose(atLine(manifest.extrasLine), reason);
            return 1;
        }
        // The extras lie one after another in a single file, in manifest order. Sizes of 100 and
        // 50 give slices starting at 0 and 100, so the file must hold at least 150 bytes; bytes
        // after the last slice are not used.
        std::uint64_t start = 0;
        for (const ManifestExtra& x : manifest.extras) {
            if (start + x.size > held) {
                diagnose(atLine(x.line), fmt::format("{} holds {} bytes, too few for this extra",
                                                     manifest.extrasFile, held));
                return 1;
            }
            plan.extras.push_back({path, start, x.size, x.offset});
            start += x.size;
        }
    }
    // The index of a failure can be looked up in the manifest because the plan's lumps and extras
    // were added one for each manifest entry, in the same order. Keep it so, or messages will name
    // the wrong line.
    const auto failed = [&](const wr::WriteFailure& f) {
        using Where = wr::WriteFailure::Where;
        if (f.where == Where::Lump) {
            diagnose(atLine(manifest.lumps[f.index].line), f.reason);
        } else if (f.where == Where::Extra) {
            diagnose(atLine(manifest.extras[f.index].line), f.reason);
        } else {
            diagnose(o.output, f.reason);
        }
        return 1;
    };
    wr::WadLayout layout;
    wr::WriteFailure failure;
    if (!wr::layOut(plan, layout, failure)) {
        // No output is open yet, so a layout failure that belongs to no lump or extra is told
        // against the manifest, where failed would name the output path.
        if (failure.where == wr::WriteFailure::Where::Output) {
            diagnose(manifestPath, failure.reason);
            return 1;
        }
        return failed(failure);
    }
    wr::AtomicFile out;
    if (!out.open(o.output)) {
        diagnose(o.output, out.reason());
        return 1;
    }
    // writePlan leaves the file uncommitted, so commit has to follow, and only after a write that
    // succeeded.
    if (!writePlan(plan, layout, out, failure)) {
        return failed(failure);
    }
    if (!out.commit()) {
        diagnose(o.output, out.reason());
        return 1;
    }
    return 0;
}

// CLI11 keeps references to the option fields and fills them after this function has returned. The
// options are therefore on the heap, and the returned lambda's copy of the shared pointer keeps
// them alive until the run.
Runner defineBuild(CLI::App& sub) {
    auto o = std::make_shared<BuildOptions>();
    sub.add_option("DIR", o->directory,
                   "The folder of the manifest (" + std::string(manifestFileName) +
                       ") and the files it names")
        ->required();
    sub.add_option("-o,--output", o->output, "The WAD to write; an existing one is replaced")
        ->option_text("OUT.wad")
        ->required();
    auto* iwad = sub.add_flag("--iwad", o->iwad, "Write an IWAD, whatever the manifest says");
    auto* pwad = sub.add_flag("--pwad", o->pwad, "Write a PWAD, whatever the manifest says");
    // Giving both flags is a parse error, so runBuild need not choose between them.
    iwad->excludes(pwad);
    return [o](Sink&) { return runBuild(*o); };
}

// The initializer is there for its call: it hands defineBuild to the command registry during
// static initialisation.
const bool registered = registerCommand(
    {"build", "The WAD that a folder's manifest describes (the folder extract --all -d writes)", 55,
     1, defineBuild});

} // namespace

} // namespace wadkit
