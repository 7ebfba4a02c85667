#include "wadlib/ResourceKind.h"

#include "wadlib/WadDirEntry.h"

namespace wadlib {

// Placeholder until the table lands.
const ResourceKindRow resourceKindTable[resourceKindRowCount] = {};

ResourceKind resourceKindOf(const String&) { return ResourceKind::NotKnown; }

ResourceKind resourceKindOf(const WadDirEntry& entry) { return resourceKindOf(entry.name); }

} // namespace wadlib
