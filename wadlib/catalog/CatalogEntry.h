#pragma once

#include "wadlib/catalog/LumpEntry.h"
#include "wadlib/catalog/LumpKind.h"
#include "wadlib/LumpName.h"
#include "wadlib/catalog/Namespace.h"

#include <string>

namespace wadlib::catalog {

// The catalog's account of one directory entry.
struct CatalogEntry {
    LumpEntry entry;
    LumpKind kind = LumpKind::Unknown;      // the verdict
    LumpKind byName = LumpKind::Unknown;    // what the name (or place in a map) suggests
    LumpKind byContent = LumpKind::Unknown; // what the bytes show; Unknown when not read
    Namespace ns = Namespace::None;
    LumpName map;       // the map it belongs to; empty when none
    std::string note;   // where name, place and content disagree, what was found
    std::string damage; // why its bytes are not all in the file; empty when they are
};

} // namespace wadlib::catalog
