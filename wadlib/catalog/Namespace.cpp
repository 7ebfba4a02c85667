/*
 * Recognises the lump names that open and close a namespace, such as S_START, and gives a
 * namespace its display word. A name is upper-cased and split at its first underscore, and its two
 * parts are checked apart: the tail must be START or END, the head one of the table's prefixes.
 */
#include "wadlib/catalog/Namespace.h"

#include "wadlib/AsciiFold.h"

namespace wadlib::catalog {

namespace {

struct Prefix {
    std::string_view text;
    Namespace ns;
};

constexpr Prefix prefixes[] = {
    {"S", Namespace::Sprites},  {"SS", Namespace::Sprites}, {"P", Namespace::Patches},
    {"PP", Namespace::Patches}, {"P1", Namespace::Patches}, {"P2", Namespace::Patches},
    {"P3", Namespace::Patches}, {"F", Namespace::Flats},    {"FF", Namespace::Flats},
    {"F1", Namespace::Flats},   {"F2", Namespace::Flats},   {"F3", Namespace::Flats},
};

} // namespace

std::string_view namespaceName(Namespace ns) {
    switch (ns) {
    case Namespace::Sprites:
        return "sprites";
    case Namespace::Patches:
        return "patches";
    case Namespace::Flats:
        return "flats";
    case Namespace::None:
        break;
    }
    return {};
}

NamespaceMarker namespaceMarker(std::string_view name) {
    char up[8] = {};
    // Every marker ends in START or END: most names are told apart by their last byte.
    if (name.size() > sizeof up || name.size() < 4 ||
        (upperAscii(name.back()) != 'T' && upperAscii(name.back()) != 'D')) {
        return {};
    }
    // pp_start becomes PP_START: head PP, tail START, so Patches with start true. At 8 bytes up
    // has no terminator left, hence the view below takes its length from name.
    for (std::size_t i = 0; i < name.size(); ++i) {
        up[i] = upperAscii(name[i]);
    }
    const std::string_view n(up, name.size());
    const std::size_t bar = n.find('_');
    if (bar == std::string_view::npos) {
        return {};
    }
    const std::string_view head = n.substr(0, bar);
    const std::string_view tail = n.substr(bar + 1);
    if (tail != "START" && tail != "END") {
        return {};
    }
    // _END passes the length test, but its empty head matches no prefix.
    for (const Prefix& p : prefixes) {
        if (head == p.text) {
            return {p.ns, tail == "START"};
        }
    }
    return {};
}

} // namespace wadlib::catalog
