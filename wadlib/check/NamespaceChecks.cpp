// Namespace markers, as the catalog names them: each START ended by its END, nested but
// never interleaved.
#include "wadlib/catalog/Namespace.h"
#include "wadlib/check/CheckContext.h"

namespace wadlib::check {

namespace {

Space spaceOf(catalog::Namespace ns) {
    switch (ns) {
    case catalog::Namespace::Sprites:
        return Space::Sprite;
    case catalog::Namespace::Patches:
        return Space::Patch;
    case catalog::Namespace::Flats:
        return Space::Flat;
    case catalog::Namespace::None:
        break;
    }
    return Space::None;
}

struct Open {
    catalog::Namespace ns;
    std::uint32_t index;
};

} // namespace

void checkNamespaces(Context& c) {
    const std::size_t n = c.entries.size();
    c.spaces.assign(n, Space::None);
    c.isMarker.assign(n, false);
    std::vector<Open> stack;
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::string_view name = c.entries[i].name();
        const catalog::NamespaceMarker marker = catalog::namespaceMarker(name);
        if (marker.ns == catalog::Namespace::None) {
            c.spaces[i] = stack.empty() ? Space::None : spaceOf(stack.back().ns);
            continue;
        }
        c.isMarker[i] = true;
        if (marker.start) {
            stack.push_back({marker.ns, i});
            continue;
        }
        std::size_t depth = stack.size();
        while (depth > 0 && stack[depth - 1].ns != marker.ns) {
            --depth;
        }
        if (depth == 0) {
            c.add(CheckId::NamespaceUnbalanced, i,
                  cat(printable(name), " ends the ", catalog::namespaceName(marker.ns),
                      " namespace, which no marker started"));
            continue;
        }
        if (depth != stack.size()) {
            const Open& inner = stack.back();
            c.add(CheckId::NamespaceOrder, i,
                  cat(printable(name), " ends the ", catalog::namespaceName(marker.ns),
                      " namespace of ", printable(c.entries[stack[depth - 1].index].name()), " (#",
                      stack[depth - 1].index, ") while the ", catalog::namespaceName(inner.ns),
                      " namespace of ", printable(c.entries[inner.index].name()), " (#",
                      inner.index, ") is still open"));
        }
        stack.resize(depth - 1);
    }
    for (const Open& o : stack) {
        c.add(CheckId::NamespaceUnbalanced, o.index,
              cat(printable(c.entries[o.index].name()), " starts the ",
                  catalog::namespaceName(o.ns), " namespace, and no marker ends it"));
    }
}

} // namespace wadlib::check
