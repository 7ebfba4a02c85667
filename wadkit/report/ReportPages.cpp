/*
 * Turns the finished report models into HTML pages: an index, one page per map and a diff page.
 * Each page has one make function that writes its sections in order to a Markup, and thin public
 * wrappers run it either into a string or through a sink, so both forms carry the same markup. The
 * sections are tied together by anchors: directory rows and texture captions link to gallery
 * figures by lump index, and the summary links to the section ids. Helpers that open elements must
 * close as many as they open, since close() ends whatever is innermost.
 */
#include "wadkit/report/ReportPages.h"

#include "wadkit/report/MapSvg.h"

#include "wadlib/catalog/LumpKind.h"

#include <algorithm>
#include <cstdint>

namespace wadkit {

namespace {

// The one style sheet, the same in every page so that each opens on its own.
constexpr std::string_view styleSheet = R"(
body{font:14px/1.4 system-ui,sans-serif;margin:0 1.5em 2em;background:#1d1f21;color:#ddd}
a{color:#8ab4f8}
h1{font-size:1.5em}h2{margin-top:1.5em;border-bottom:1px solid #444}
nav a{margin-right:1em}
ul.counts{display:flex;flex-wrap:wrap;gap:4px 14px;list-style:none;padding:0}
ul.counts b{color:#aaa;font-weight:normal}
table{border-collapse:collapse}td,th{padding:1px 8px;text-align:left}
td.n,th.n{text-align:right;font-variant-numeric:tabular-nums}
tbody tr:nth-child(odd){background:#26282b}
.grid{display:flex;flex-wrap:wrap;gap:8px;align-items:flex-end}
figure{margin:0;padding:4px;background:#2a2c2f;text-align:center}
figure:target{outline:2px solid #f0c040}
figcaption{font:12px monospace;word-break:break-all;max-width:260px}
img{image-rendering:pixelated;display:block;margin:auto;
background:repeating-conic-gradient(#555 0 25%,#777 0 50%) 0 0/16px 16px}
.pair{display:flex;gap:12px;align-items:flex-start;padding:6px;background:#2a2c2f;margin:8px 0}
.pair figure{background:#333}
svg.map{width:100%;height:80vh;background:#111}
svg.map line{stroke-width:1.5px;vector-effect:non-scaling-stroke;stroke-linecap:round}
svg.map line.one{stroke:#f2f2f2}svg.map line.two{stroke:#7a8896}
svg.map circle{fill:#e6a100}
.key span{display:inline-block;width:2em;height:3px;vertical-align:middle;margin:0 .4em}
.key .one{background:#f2f2f2}.key .two{background:#7a8896}
.key .thing{background:#e6a100;width:.8em;height:.8em;border-radius:50%}
)";

// Thumbnails fit a 128-pixel box; small pictures are doubled so that they can be seen.
constexpr std::int64_t thumbnailBox = 128;

// The size an image is shown at, which may differ from the pixels in its file.
struct Size {
    std::int64_t width;
    std::int64_t height;
};

// Keeps the aspect ratio while fitting the longer side to the box. With a box of 128, 64 x 32 is
// doubled to 128 x 64, 100 x 50 stays as it is, and 320 x 200 shrinks to 128 x 80. A zero or
// negative side counts as 1, which also keeps the divisor above zero.
Size displaySize(const ImageFile& image, std::int64_t box) {
    std::int64_t w = std::max<std::int64_t>(image.width, 1);
    std::int64_t h = std::max<std::int64_t>(image.height, 1);
    const std::int64_t longer = std::max(w, h);
    if (longer * 2 <= box) {
        return {w * 2, h * 2};
    }
    if (longer > box) {
        // Division can round a thin side down to nothing: 512 x 2 in a box of 128 would be 128 x
        // 0, so the height is raised to 1. Multiplying before dividing keeps the precision.
        return {std::max<std::int64_t>(w * box / longer, 1),
                std::max<std::int64_t>(h * box / longer, 1)};
    }
    return {w, h};
}

// Built by appending: GCC 12 at -O3 warns falsely of overlap on "literal" + std::string.
std::string lumpAnchor(std::size_t index) {
    std::string anchor = "lump-";
    anchor += std::to_string(index);
    return anchor;
}

// Built from lumpAnchor so that a link and the id it points to cannot drift apart.
std::string lumpLink(std::size_t index) {
    std::string link = "#";
    link += lumpAnchor(index);
    return link;
}

// Leaves html and body open for the sections that follow; endPage closes them.
void beginPage(Markup& page, std::string_view title) {
    // The doctype is not an element, and text() would escape its angle brackets, so it goes in
    // unescaped.
    page.trusted("<!DOCTYPE html>\n");
    page.open("html", {{"lang", "en"}});
    page.open("head");
    page.leaf("meta", {{"charset", "utf-8"}});
    page.leaf("meta", {{"name", "viewport"}, {"content", "width=device-width"}});
    page.element("title", title);
    // An empty icon, so that the browser asks for no favicon file.
    page.leaf("link", {{"rel", "icon"}, {"href", "data:,"}});
    // Browsers do not decode character references inside a style element, so the sheet must bypass
    // escaping.
    page.open("style").trusted(styleSheet).close();
    page.close();
    page.open("body");
}

// Closes down to depth zero, whatever the page has left open, so a page may end early without
// counting its open elements.
void endPage(Markup& page) {
    while (page.depth() > 0) {
        page.close();
    }
    page.trusted("\n");
}

// The map pointer is passed on untouched and is null for the index page, which has no use for it.
// Both make functions share this signature so that one pair of runners serves them.
std::string inMemory(void (*make)(Markup&, const WadReport&, const MapView*), const WadReport& r,
                     const MapView* m) {
    Markup page;
    make(page, r, m);
    return page.take();
}

// The result comes from finish(), which also sends the last partial chunk. A refusal midway does
// not stop make; it shows only in the false returned here.
bool streamed(void (*make)(Markup&, const WadReport&, const MapView*), const WadReport& r,
              const MapView* m, const MarkupSink& sink) {
    Markup page(sink);
    make(page, r, m);
    return page.finish();
}

// Width and height are written out so that the browser can reserve the space before a lazily
// loaded image arrives. The path is percent-encoded by urlOf first and then escaped as an
// attribute value.
void image(Markup& page, const ImageFile& file, std::string_view alt, std::int64_t box) {
    const Size shown = displaySize(file, box);
    page.leaf("img", {{"src", urlOf(file.path)},
                      {"loading", "lazy"},
                      {"decoding", "async"},
                      {"width", shown.width},
                      {"height", shown.height},
                      {"alt", alt}});
}

void caption(Markup& page, std::string_view name, const ImageFile& file) {
    page.open("figcaption").text(name).leaf("br");
    // Gives the file's own pixel size, not the scaled one that image() displays. The two bytes are
    // the UTF-8 multiplication sign, which passes through the escaping unchanged.
    page.number(file.width).text("\xc3\x97").number(file.height).close();
}

void numberCell(Markup& page, std::int64_t n) {
    page.open("td", {{"class", "n"}}).number(n).close();
}

// A count and its noun, which agrees with it: "1 map", "2 maps".
Markup& counted(Markup& page, std::size_t n, std::string_view one, std::string_view many) {
    // Zero takes the plural: "0 maps".
    return page.number(static_cast<std::int64_t>(n)).text(" ").text(n == 1 ? one : many);
}

// What a section left out, a line per reason; the names and problems fold away beneath.
void omitted(Markup& page, const std::vector<Omitted>& list, std::string_view one,
             std::string_view many) {
    for (const Omitted& o : list) {
        // Only the absent patches need this, where "its" must become "their"; the other wordings
        // suit any count.
        const bool single = o.items.size() == 1;
        page.open("details", {{"class", "omitted"}}).open("summary");
        counted(page, o.items.size(), one, many);
        switch (o.why) {
        case Omission::Damaged:
            page.text(" not shown: damaged");
            break;
        case Omission::PatchesAbsent:
            page.text(single ? " not composed: its patches are not in this WAD"
                             : " not composed: their patches are not in this WAD");
            break;
        case Omission::NotComposed:
            page.text(" not composed: damaged");
            break;
        case Omission::TextureFailed:
            page.text(" not shown: not composed in one of the WADs");
            break;
        }
        // Ends the summary, which stays visible, and starts the list that is folded away. The two
        // closes after the loop end the list and the details element.
        page.close().open("ul");
        for (const auto& [name, problem] : o.items) {
            page.open("li").text(name);
            if (!problem.empty()) {
                page.text(": ").text(problem);
            }
            page.close();
        }
        page.close().close();
    }
}

void countedHeading(Markup& page, std::string_view title, std::size_t count) {
    page.open("h2").text(title).text(" (").number(static_cast<std::int64_t>(count)).text(")");
    page.close();
}

// Columns are counted from zero, and those from numericFrom on are right-aligned. With five names
// and numericFrom 3, the last two get class "n".
void headerRow(Markup& page, std::initializer_list<std::string_view> names,
               std::size_t numericFrom) {
    page.open("thead").open("tr");
    std::size_t i = 0;
    for (const std::string_view name : names) {
        if (i++ >= numericFrom) {
            page.element("th", {{"class", "n"}}, name);
        } else {
            page.element("th", name);
        }
    }
    page.close().close();
}

void summary(Markup& page, const WadReport& r) {
    page.open("section", {{"id", "summary"}});
    page.open("p").text(r.type).text(", ");
    counted(page, r.lumps.size(), "lump", "lumps").text(", ");
    counted(page, r.maps.size(), "map", "maps").text(", ");
    counted(page, r.textures.size(), "texture", "textures").close();
    // The reason is given once here, near the top, because without colours every image section
    // would be empty.
    if (!r.noImages.empty()) {
        page.open("p", {{"class", "omitted"}}).text("No pictures, flats or textures shown: ");
        page.text(r.noImages).close();
    }
    for (const std::string& note : r.budgetNotes) {
        page.open("p", {{"class", "omitted"}}).text(note).close();
    }
    page.open("ul", {{"class", "counts"}});
    for (const auto& [kind, count] : r.kindCounts) {
        page.open("li").element("b", kind).text(" ").number(static_cast<std::int64_t>(count));
        page.close();
    }
    page.close();
    // These targets must match the ids the section functions write. The galleries' ids come from
    // the model; the others are fixed strings repeated in mapList, textures, palettes and
    // directory.
    page.open("nav");
    page.element("a", {{"href", "#maps"}}, "Maps");
    for (const Gallery& g : r.galleries) {
        page.element("a", {{"href", "#" + g.id}}, g.title);
    }
    page.element("a", {{"href", "#textures"}}, "Textures");
    page.element("a", {{"href", "#palettes"}}, "Palettes");
    page.element("a", {{"href", "#directory"}}, "Directory");
    page.close();
    page.close();
}

// Marks the shown lumps in one pass over the galleries, then writes the rows in a second, so no
// row has to search the galleries for its picture.
void directory(Markup& page, const WadReport& r) {
    // Names of shown pictures link to their thumbnails.
    std::vector<bool> shown(r.lumps.size(), false);
    for (const Gallery& g : r.galleries) {
        for (const Thumbnail& t : g.items) {
            // The lump number comes from the gallery, not from this list, so it is checked before
            // it is used as a position.
            if (t.lump < shown.size()) {
                shown[t.lump] = true;
            }
        }
    }
    page.open("section", {{"id", "directory"}});
    page.element("h2", "Directory");
    page.open("table");
    headerRow(page, {"index", "name", "kind", "size", "offset"}, 3);
    page.open("tbody");
    for (const wadlib::catalog::CatalogEntry& row : r.lumps) {
        // The entry's own index is used rather than the row's position, because the anchors are
        // made from directory indexes. It is checked against the marks for the same reason.
        const std::size_t index = row.entry.index;
        page.open("tr");
        numberCell(page, static_cast<std::int64_t>(index));
        page.open("td");
        if (index < shown.size() && shown[index]) {
            page.element("a", {{"href", lumpLink(index)}}, row.entry.name.view());
        } else {
            page.text(row.entry.name.view());
        }
        page.close();
        page.element("td", wadlib::catalog::kindName(row.kind));
        numberCell(page, row.entry.size);
        numberCell(page, row.entry.offset);
        page.close();
    }
    page.close().close().close();
}

void gallery(Markup& page, const Gallery& g) {
    page.open("section", {{"id", g.id}});
    countedHeading(page, g.title, g.items.size());
    // The flag picks only the noun; flats and pictures are otherwise laid out alike.
    omitted(page, g.omitted, g.flats ? "flat" : "picture", g.flats ? "flats" : "pictures");
    page.open("div", {{"class", "grid"}});
    for (const Thumbnail& t : g.items) {
        // This id is what lumpLink points to from the directory and from texture captions. The
        // style sheet outlines the figure when such a link is followed.
        page.open("figure", {{"id", lumpAnchor(t.lump)}});
        image(page, t.image, t.name, thumbnailBox);
        caption(page, t.name, t.image);
        page.close();
    }
    page.close().close();
}

void textures(Markup& page, const WadReport& r) {
    page.open("section", {{"id", "textures"}});
    countedHeading(page, "Textures", r.textures.size());
    omitted(page, r.texturesOmitted, "texture", "textures");
    if (!r.textureNotes.empty()) {
        page.open("ul", {{"class", "omitted"}});
        for (const std::string& note : r.textureNotes) {
            page.element("li", note);
        }
        page.close();
    }
    page.open("div", {{"class", "grid"}});
    for (const TextureView& t : r.textures) {
        page.open("figure", {{"id", "texture-" + t.name}});
        image(page, t.image, t.name, 256);
        // Repeats the start of caption() instead of calling it, because the patch names must go
        // inside the same figcaption, and caption() closes its own.
        page.open("figcaption").text(t.name).leaf("br");
        page.number(t.image.width).text("\xc3\x97").number(t.image.height);
        for (const TexturePatchRef& p : t.patches) {
            page.text(" ");
            // Without a shown picture there is no figure to jump to, so the name stands as plain
            // text.
            if (p.lump) {
                page.element("a", {{"href", lumpLink(*p.lump)}}, p.name);
            } else {
                page.text(p.name);
            }
        }
        page.close().close();
    }
    page.close().close();
}

void palettes(Markup& page, const WadReport& r) {
    page.open("section", {{"id", "palettes"}});
    page.element("h2", "Palettes");
    omitted(page, r.palettesOmitted, "lump", "lumps");
    // Absence is claimed only when nothing else explains the missing image: a damaged PLAYPAL
    // appears among the omitted lumps, and a general reason has already been given in the summary.
    if (!r.palettes && r.palettesOmitted.empty() && r.noImages.empty()) {
        page.element("p", "This WAD has no PLAYPAL.");
    }
    page.open("div", {{"class", "grid"}});
    // Each palette is a window on the one stacked image: scaled to cover the swatch's box,
    // then moved to its sixteen rows.
    const std::int64_t count = r.palettes ? r.palettes->height / 16 : 0;
    for (std::int64_t i = 0; i < count; ++i) {
        const std::string name = "PLAYPAL " + std::to_string(i);
        page.open("figure");
        // The stacked image is 16 pixels wide, so covering a 128-pixel box scales it by 8, and
        // each palette's 16 rows become 128 pixels. Palette 2 starts at row 32, which is 256
        // pixels down, hence "0 -256px". The file is the same for every palette and only the
        // offset changes.
        page.leaf("img", {{"src", urlOf(r.palettes->path)},
                          {"loading", "lazy"},
                          {"width", 128},
                          {"height", 128},
                          {"style",
                           "object-fit:cover;object-position:0 -" + std::to_string(i * 128) + "px"},
                          {"alt", name}});
        page.element("figcaption", name);
        page.close();
    }
    if (r.colorMap) {
        page.open("figure");
        // With this box, an image up to 256 pixels on its longer side is doubled.
        image(page, *r.colorMap, "COLORMAP", 512);
        caption(page, "COLORMAP", *r.colorMap);
        page.close();
    }
    page.close().close();
}

void mapList(Markup& page, const WadReport& r) {
    page.open("section", {{"id", "maps"}});
    countedHeading(page, "Maps", r.maps.size());
    // Counts the maps that are not drawable at all. The count below requires drawable, so no map
    // is in both notes.
    const auto udmf = static_cast<std::size_t>(
        std::count_if(r.maps.begin(), r.maps.end(), [](const MapView& m) { return !m.drawable; }));
    const auto partly =
        static_cast<std::size_t>(std::count_if(r.maps.begin(), r.maps.end(), [](const MapView& m) {
            return m.drawable && m.geometry.undrawnLinedefs > 0;
        }));
    if (udmf > 0) {
        page.open("p", {{"class", "omitted"}});
        counted(page, udmf, "map", "maps")
            .text(" not drawn: in UDMF, with a TEXTMAP that cannot be read")
            .close();
    }
    if (partly > 0) {
        page.open("p", {{"class", "omitted"}});
        counted(page, partly, "map", "maps")
            .text(" drawn in part: linedefs name vertexes the map lacks")
            .close();
    }
    page.open("table").open("thead").open("tr").element("th", "map");
    // The column heads come from the first map alone, so they fit the later rows as far as those
    // maps list the same lumps in the same order. With no maps, only the "map" column is headed.
    if (!r.maps.empty()) {
        for (const auto& [lump, count] : r.maps.front().counts) {
            page.element("th", {{"class", "n"}}, lump);
        }
    }
    page.close().close().open("tbody");
    for (const MapView& m : r.maps) {
        page.open("tr").open("td");
        // An empty page path means that no page was written, so a link would lead nowhere.
        if (m.page.empty()) {
            page.text(m.name).close();
        } else {
            page.element("a", {{"href", urlOf(m.page)}}, m.name).close();
        }
        for (const auto& [lump, count] : m.counts) {
            numberCell(page, static_cast<std::int64_t>(count));
        }
        page.close();
    }
    page.close().close().close();
}

// Shows both versions in the same box size. Each is scaled on its own, so a change of dimensions
// is read from the captions rather than from the displayed sizes.
void pair(Markup& page, const ChangePair& p) {
    page.open("div", {{"class", "pair"}});
    page.element("h3", p.name);
    page.open("figure", {{"class", "before"}});
    image(page, p.before, p.name + " before", 256);
    caption(page, "before", p.before);
    page.close();
    page.open("figure", {{"class", "after"}});
    image(page, p.after, p.name + " after", 256);
    caption(page, "after", p.after);
    page.close();
    page.close();
}

// The heading is written even when there are no pairs, with a count of 0, so that an unchanged
// group is stated and not merely missing.
void pairSection(Markup& page, std::string_view id, std::string_view title,
                 const std::vector<ChangePair>& pairs, const std::vector<Omitted>& left) {
    page.open("section", {{"id", id}});
    countedHeading(page, title, pairs.size());
    omitted(page, left, "texture", "textures");
    for (const ChangePair& p : pairs) {
        pair(page, p);
    }
    page.close();
}

} // namespace

// Stricter than urlOf: even a dot or a slash becomes '_', so the name adds no folder or extension
// of its own. "MAP01" gives "maps/MAP01.html" and "A.B" gives "maps/A_B.html". The result is
// relative to the report's folder.
std::string mapPagePath(std::string_view mapName) {
    std::string file = "maps/";
    for (const char c : mapName) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_';
        file += plain ? c : '_';
    }
    return file + ".html";
}

namespace {

// The unnamed parameter only fits the signature the runners take. The directory comes last because
// it can be by far the longest section.
void makeIndexPage(Markup& page, const WadReport& r, const MapView*) {
    beginPage(page, r.file);
    page.element("h1", r.file);
    summary(page, r);
    mapList(page, r);
    for (const Gallery& g : r.galleries) {
        gallery(page, g);
    }
    textures(page, r);
    palettes(page, r);
    directory(page, r);
    endPage(page);
}

// The map must not be null, as it is dereferenced at once; the public wrappers pass the address of
// a reference. From the report only the file name is used.
void makeMapPage(Markup& page, const WadReport& r, const MapView* map) {
    const MapView& m = *map;
    beginPage(page, m.name + " \xe2\x80\x94 " + r.file);
    // Map pages lie one folder below the index, hence the "../"; the fragment returns the reader
    // to the map list.
    page.open("p").element("a", {{"href", "../index.html#maps"}}, r.file).close();
    page.element("h1", m.name);
    page.open("ul", {{"class", "counts"}});
    for (const auto& [lump, count] : m.counts) {
        page.open("li").element("b", lump).text(" ").number(static_cast<std::int64_t>(count));
        page.close();
    }
    page.close();
    if (!m.drawable) {
        page.element("p", "This map is in UDMF, and its TEXTMAP cannot be read; it is not drawn.");
        // The early return needs its own endPage, or body and html would stay open and, when
        // streaming, their end tags would never be sent.
        endPage(page);
        return;
    }
    page.open("p", {{"class", "key"}});
    // The empty spans are the colour samples of the key, drawn by the style sheet in the same
    // colours as the lines and circles.
    page.element("span", {{"class", "one"}}, "").text("one-sided");
    page.element("span", {{"class", "two"}}, "").text("two-sided");
    page.element("span", {{"class", "thing"}}, "").text("thing");
    if (const std::size_t n = m.geometry.undrawnLinedefs; n > 0) {
        page.text(" \xe2\x80\x94 ");
        counted(page, n, "linedef names vertexes the map lacks and is not drawn",
                "linedefs name vertexes the map lacks and are not drawn");
    }
    page.close();
    // Draws from the geometry in the model, which must still be filled when this page is made.
    drawMap(page, m.geometry);
    endPage(page);
}

} // namespace

std::string indexPage(const WadReport& r) {
    return inMemory(makeIndexPage, r, nullptr);
}

bool writeIndexPage(const WadReport& r, const MarkupSink& sink) {
    return streamed(makeIndexPage, r, nullptr, sink);
}

// The map is passed by address only for the length of the call; nothing keeps the pointer
// afterwards.
std::string mapPage(const WadReport& r, const MapView& m) {
    return inMemory(makeMapPage, r, &m);
}

bool writeMapPage(const WadReport& r, const MapView& m, const MarkupSink& sink) {
    return streamed(makeMapPage, r, &m, sink);
}

namespace {

// Changed pictures and textures always get a section, while maps and other differences get one
// only when there is something to list.
void makeDiffPage(Markup& page, const DiffReport& d) {
    const std::string title = d.before + " \xe2\x86\x92 " + d.after;
    beginPage(page, title);
    page.element("h1", title);
    // The empty list is for omissions, which the model records for textures but not for lumps.
    pairSection(page, "lumps", "Changed pictures and flats", d.lumps, {});
    pairSection(page, "textures", "Textures using a changed patch", d.textures, d.texturesOmitted);
    if (!d.maps.empty()) {
        page.open("section", {{"id", "maps"}});
        countedHeading(page, "Maps that differ", d.maps.size());
        for (const auto& [map, lumps] : d.maps) {
            page.open("div", {{"class", "map"}, {"id", "map-" + map}});
            page.element("h3", map);
            page.open("p");
            counted(page, lumps.size(), "lump differs", "lumps differ").close();
            page.open("ul");
            for (const std::string& line : lumps) {
                page.element("li", line);
            }
            // Ends the list and then the map's div; the paragraph with the count was closed before
            // the list began.
            page.close().close();
        }
        page.close();
    }
    if (!d.otherChanges.empty()) {
        page.open("section", {{"id", "other"}});
        page.element("h2", "Other differences");
        page.open("ul");
        for (const std::string& line : d.otherChanges) {
            page.element("li", line);
        }
        page.close().close();
    }
    endPage(page);
}

} // namespace

// Repeats the steps of inMemory, whose function pointer takes a WadReport and so cannot carry
// makeDiffPage.
std::string diffPage(const DiffReport& d) {
    Markup page;
    makeDiffPage(page, d);
    return page.take();
}

// False means that the sink refused a chunk, so what it has received is not the whole page.
bool writeDiffPage(const DiffReport& d, const MarkupSink& sink) {
    Markup page(sink);
    makeDiffPage(page, d);
    return page.finish();
}

} // namespace wadkit
