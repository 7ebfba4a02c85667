#pragma once

#include "wadkit/report/Markup.h"

#include "wadlib/catalog/MapGeometry.h"

namespace wadkit {

// The map as an inline SVG drawing: one <line> per drawable linedef (class "one" or
// "two" by its sides), a <circle> per thing, in a view box that fits them with north up.
void drawMap(Markup& page, const wadlib::catalog::MapGeometry& map);

} // namespace wadkit
