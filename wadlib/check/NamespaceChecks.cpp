// Namespace markers: X_START ... X_END, nested but never interleaved.
#include "wadlib/check/CheckContext.h"

namespace wadlib::check {

namespace {

struct Open {
    std::string family;
    std::uint32_t index;
};

// S and SS, P and PP, F and FF open the same namespace (PWAD tools write the doubled form
// and mix the two).
std::string familyOf(std::string_view prefix) {
    if (prefix == "SS" || prefix == "PP" || prefix == "FF") {
        return std::string(prefix.substr(0, 1));
    }
    return std::string(prefix);
}

Space spaceOf(const std::string& family) {
    if (family == "S") {
        return Space::Sprite;
    }
    if (family == "P" || family == "P1" || family == "P2" || family == "P3") {
        return Space::Patch;
    }
    if (family == "F" || family == "F1" || family == "F2" || family == "F3") {
        return Space::Flat;
    }
    return Space::None;
}

Space currentSpace(const std::vector<Open>& stack) {
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        if (Space s = spaceOf(it->family); s != Space::None) {
            return s;
        }
    }
    return Space::None;
}

} // namespace

void checkNamespaces(Context& c) {
    const std::size_t n = c.entries.size();
    c.spaces.assign(n, Space::None);
    c.isMarker.assign(n, false);
    std::vector<Open> stack;
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::string_view name = c.entries[i].name();
        const bool start = name.size() > 6 && name.ends_with("_START");
        const bool end = name.size() > 4 && name.ends_with("_END");
        if (!start && !end) {
            c.spaces[i] = currentSpace(stack);
            continue;
        }
        c.isMarker[i] = true;
        const std::string family = familyOf(name.substr(0, name.size() - (start ? 6 : 4)));
        if (start) {
            stack.push_back({family, i});
        } else {
            std::size_t depth = stack.size();
            while (depth > 0 && stack[depth - 1].family != family) {
                --depth;
            }
            if (depth == 0) {
                c.add(
                    CheckId::NamespaceUnbalanced, i,
                    cat(printable(name), " closes a namespace that no ", family, "_START opened"));
            } else {
                if (depth != stack.size()) {
                    const Open& inner = stack.back();
                    c.add(CheckId::NamespaceOrder, i,
                          cat(printable(name), " closes ", family, "_START (#",
                              stack[depth - 1].index, ") while ",
                              printable(c.entries[inner.index].name()), " (#", inner.index,
                              ") is still open"));
                }
                stack.resize(depth - 1);
            }
        }
        c.spaces[i] = currentSpace(stack);
    }
    for (const Open& o : stack) {
        c.add(CheckId::NamespaceUnbalanced, o.index,
              cat(printable(c.entries[o.index].name()), " has no ", o.family, "_END after it"));
    }
}

} // namespace wadlib::check
