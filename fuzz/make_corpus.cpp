// Writes the harnesses' seed corpus: small fixtures made with the test helper, and small
// slices cut from an installed freedoom1.wad (when there is one).
#include "support/PatchModel.h"
#include "support/WadBuilder.h"
#include "support/WadDirectory.h"
#include "tool/Undo.h"

#include "wadlib/ResourceKind.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

using testing_support::Bytes;
using testing_support::WadBuilder;

namespace {

struct Resource {
    std::string name;
    Bytes bytes;
};

std::vector<Resource> readWad(const std::string& path) {
    std::vector<Resource> all;
    Bytes wad;
    try {
        wad = testing_support::readFile(path);
    } catch (...) {
        return all;
    }
    for (const testing_support::DirEntry& e : testing_support::readDirectory(wad)) {
        if (std::uint64_t{e.offset} + e.size <= wad.size()) {
            all.push_back({e.name, Bytes(wad.begin() + e.offset, wad.begin() + e.offset + e.size)});
        }
    }
    return all;
}

void save(const std::filesystem::path& dir, const std::string& name, const Bytes& bytes) {
    std::filesystem::create_directories(dir);
    testing_support::writeFile((dir / name).string(), bytes);
}

const Resource* find(const std::vector<Resource>& all, const std::string& name) {
    for (const Resource& r : all) {
        if (r.name == name) {
            return &r;
        }
    }
    return nullptr;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_corpus OUTDIR FREEDOOM_WAD\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    const std::vector<Resource> freedoom = readWad(argv[2]);

    // The kind harness: one byte of kind, then the resource.
    struct KindSeed {
        unsigned kind;
        const char* name;
    };
    const KindSeed kinds[] = {{1, "PLAYPAL"},   {2, "COLORMAP"},  {5, "THINGS"},   {6, "LINEDEFS"},
                              {7, "SIDEDEFS"},  {8, "VERTEXES"},  {9, "SEGS"},     {10, "SSECTORS"},
                              {11, "NODES"},    {12, "SECTORS"},  {13, "REJECT"},  {14, "BLOCKMAP"},
                              {15, "TEXTURE1"}, {16, "PNAMES"},   {18, "STFST01"}, {18, "TITLEPIC"},
                              {20, "DMXGUS"},   {38, "FLOOR0_1"}, {3, "ENDOOM"}};
    for (const KindSeed& k : kinds) {
        const Resource* r = find(freedoom, k.name);
        if (r == nullptr || r->bytes.size() > 200000) {
            continue;
        }
        Bytes seed{static_cast<unsigned char>(k.kind)};
        seed.insert(seed.end(), r->bytes.begin(), r->bytes.end());
        save(out / "dump_kind", std::string("freedoom-") + k.name, seed);
    }
    for (unsigned kind = 0; kind <= wadlib::resourceKindCount; ++kind) {
        save(out / "dump_kind", "empty-" + std::to_string(kind),
             Bytes{static_cast<unsigned char>(kind)});
    }

    // The whole-dump harness: small WADs.
    save(out / "dump_wad", "empty", Bytes());
    save(out / "dump_wad", "mixed",
         WadBuilder()
             .lump("E1M1", Bytes())
             .lump("THINGS", Bytes(20, 1))
             .lump("REJECT", Bytes(17, 0xff))
             .lump("DEMO1", Bytes{1, 2, 3})
             .lump("DMXGUS", "#text\n")
             .lump("PFUB1", Bytes(5))
             .build());
    std::vector<std::string> level = {"E1M1",     "THINGS", "LINEDEFS", "SIDEDEFS",
                                      "VERTEXES", "SEGS",   "SSECTORS", "NODES",
                                      "SECTORS",  "REJECT", "BLOCKMAP"};
    WadBuilder levelWad;
    bool haveLevel = true;
    for (const std::string& n : level) {
        const Resource* r = find(freedoom, n);
        haveLevel = haveLevel && r != nullptr;
        if (r != nullptr) {
            levelWad.lump(n, r->bytes);
        }
    }
    if (haveLevel) {
        save(out / "dump_wad", "freedoom-E1M1", levelWad.build());
    }
    WadBuilder graphics;
    for (const char* n : {"PLAYPAL", "PNAMES", "STFST01", "FLOOR0_1", "DMXGUS"}) {
        if (const Resource* r = find(freedoom, n)) {
            graphics.lump(n, r->bytes);
        }
    }
    save(out / "dump_wad", "freedoom-graphics", graphics.build());

    // The patch harness: the eleven pairs, and pairs that must be skipped.
    WadBuilder pairs;
    for (const char* n :
         {"MWALL4_2", "MWALL4_1", "W98_1", "W103_1", "W98_2", "W103_2", "DEM1_5", "DEM1_1",
          "DEM1_2", "DEM1_3", "DEM1_4", "TLITE6_1", "GATE1", "GATE2", "GATE3", "GATE4"}) {
        if (const Resource* r = find(freedoom, n)) {
            pairs.lump(n, r->bytes);
        }
    }
    save(out / "patch", "freedoom-pairs", pairs.build());
    save(out / "patch", "sizes-differ",
         WadBuilder().lump("DEM1_5", Bytes(4096, 1)).lump("DEM1_1", Bytes(4097, 2)).build());
    save(out / "patch", "zero-length",
         WadBuilder().lump("TLITE6_1", Bytes()).lump("GATE1", Bytes()).build());
    save(out / "patch", "source-only", WadBuilder().lump("W98_1", Bytes(64, 3)).build());

    // The undo harness: undo files of no target, of one, and of freedoom's eleven.
    sigilfix::UndoRecord undo;
    save(out / "undo", "no-targets", sigilfix::encodeUndoFile(undo));
    undo.targets.push_back({"GATE1", 12, 4, 0, Bytes(4, 5)});
    undo.targets.back().checksum = sigilfix::crc32(undo.targets.back().bytes.data(), 4);
    save(out / "undo", "one-target", sigilfix::encodeUndoFile(undo));
    undo.targets.clear();
    for (const sigilfix::PatchPair& p : sigilfix::patchList) {
        if (const Resource* r = find(freedoom, testing_support::upper(p.target))) {
            undo.targets.push_back({r->name, 0, static_cast<std::uint32_t>(r->bytes.size()),
                                    sigilfix::crc32(r->bytes.data(), r->bytes.size()), r->bytes});
        }
    }
    save(out / "undo", "freedoom-targets", sigilfix::encodeUndoFile(undo));
    // The catalog harness: maps of each format, namespaces, textures and content kinds.
    if (haveLevel) {
        save(out / "catalog", "freedoom-E1M1", levelWad.build());
    }
    WadBuilder contents;
    for (const char* n :
         {"PLAYPAL", "PNAMES", "TEXTURE1", "DSPISTOL", "DPPISTOL", "D_E1M1", "GENMIDI", "ENDOOM"}) {
        if (const Resource* r = find(freedoom, n)) {
            contents.lump(n, r->bytes);
        }
    }
    save(out / "catalog", "freedoom-kinds", contents.build());
    save(out / "catalog", "formats",
         WadBuilder()
             .lump("MAP01", Bytes())
             .lump("THINGS", Bytes(20, 1))
             .lump("BEHAVIOR", Bytes(8, 0))
             .lump("GL_MAP01", Bytes())
             .lump("GL_VERT", Bytes(8, 2))
             .lump("START", Bytes())
             .lump("TEXTMAP", "namespace = \"doom\";")
             .lump("ZNODES", "ZGLN")
             .lump("ENDMAP", Bytes())
             .lump("F_START", Bytes())
             .lump("FLAT1", Bytes(4096, 7))
             .lump("F_END", Bytes())
             .lump("S_END", Bytes())
             .build());
    return 0;
}
