#pragma once

#include <string>

namespace testing_support {

// The fourteen comment lines every dump begins with.
std::string dumpHeaderComment(const std::string& fileName);

} // namespace testing_support
