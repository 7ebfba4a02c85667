#pragma once

// diff --semantic, and what compact --verify says of the differences it finds.

#include "wadkit/writers/Writer.h"

#include "wadlib/compact/Semantic.h"

#include <string>

namespace wadkit {

// A diagnostic per difference listed, and one of how many more there are.
void reportSemanticDifferences(const std::string& file,
                               const wadlib::compact::SemanticComparison& c);

// 0 when a and b are the same to a player by what the engine reads, 1 with the first
// differences on out, 2 when either cannot be read whole.
int runSemanticDiff(const std::string& a, const std::string& b, Format format, Sink& out);

} // namespace wadkit
