#pragma once

#include <cstdint>
#include <string_view>

namespace wadlib::catalog {

// The namespaces the games' markers delimit: S_START .. S_END (or SS_), P_/PP_/P1_..P3_
// and F_/FF_/F1_..F3_. Nested markers (P1_START inside P_START) name the same namespace.
enum class Namespace : std::uint8_t { None, Sprites, Patches, Flats };

// "sprites", "patches", "flats"; empty for None.
std::string_view namespaceName(Namespace ns);

// A namespace marker: which namespace it delimits and whether it starts or ends it.
struct NamespaceMarker {
    Namespace ns = Namespace::None; // None when the name is no namespace marker
    bool start = false;
};

// The marker a name is, ignoring letter case as the game does.
NamespaceMarker namespaceMarker(std::string_view name);

} // namespace wadlib::catalog
