// libzip loaded on first use: Archive asks for it before its first call into libzip.
#pragma once

#include <string>

namespace wadlib::archive {

// Loads libzip and binds every function this library calls, once per process; false with the
// reason when it cannot, and then no libzip function may be called.
bool libzipLoaded(std::string& reason);

} // namespace wadlib::archive
