// Namespace markers, as the catalog's walk found them: each START ended by its END, nested but
// never interleaved.
#include "wadlib/catalog/Catalog.h"
#include "wadlib/catalog/Namespace.h"
#include "wadlib/check/CheckContext.h"

namespace wadlib::check {

namespace {

// A START still waiting for its END. The index is kept beside the namespace so that a finding can
// sit on the START itself or quote its name and number.
struct Open {
    catalog::Namespace ns;
    std::uint32_t index;
};

} // namespace

void checkNamespaces(Context& c) {
    // The catalog's stack, with the markers that opened it: a START past its depth opens none.
    std::vector<Open> stack;
    for (std::uint32_t i = 0; i < c.entries.size(); ++i) {
        if (!c.isMarker[i]) {
            continue;
        }
        const std::string_view name = c.entries[i].name();
        const catalog::NamespaceMarker marker = catalog::namespaceMarker(name);
        if (marker.start) {
            if (stack.size() < catalog::Catalog::maxNamespaceDepth) {
                stack.push_back({marker.ns, i});
            }
            continue;
        }
        // Searches from the innermost open namespace outwards and stops one past the match, so 0
        // means no match. With P then F open, an END for P moves depth from 2 to 1; 1 is not the
        // stack's size, so F is reported as still open.
        std::size_t depth = stack.size();
        while (depth > 0 && stack[depth - 1].ns != marker.ns) {
            --depth;
        }
        if (depth == 0) {
            c.add(CheckId::NamespaceUnbalanced, i,
                  cat(name, " ends the ", catalog::namespaceName(marker.ns),
                      " namespace, which no marker started"));
            continue;
        }
        if (depth != stack.size()) {
            const Open& inner = stack.back();
            c.add(CheckId::NamespaceOrder, i,
                  cat(name, " ends the ", catalog::namespaceName(marker.ns), " namespace of ",
                      c.entries[stack[depth - 1].index].name(), " (#", stack[depth - 1].index,
                      ") while the ", catalog::namespaceName(inner.ns), " namespace of ",
                      c.entries[inner.index].name(), " (#", inner.index, ") is still open"));
        }
        // Closes the match and everything opened inside it. Depth is at least 1 here, so the
        // subtraction cannot wrap. In the case of P and F both go, and a later END for F finds
        // nothing to close.
        stack.resize(depth - 1);
    }
    for (const Open& o : stack) {
        c.add(CheckId::NamespaceUnbalanced, o.index,
              cat(c.entries[o.index].name(), " starts the ", catalog::namespaceName(o.ns),
                  " namespace, and no marker ends it"));
    }
}

} // namespace wadlib::check
