// The suppression file's reader on arbitrary text: it ends, each rule names a check of the
// registry, and a finding matched against every rule is judged without fault.
#include "wadlib/check/CheckInfo.h"
#include "wadlib/check/Suppressions.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace wadlib::check;
    const Suppressions s =
        readSuppressions(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const Suppression& rule : s.rules) {
        bool known = false;
        for (const CheckInfo& info : allChecks()) {
            known = known || info.name == rule.check;
        }
        if (!known || rule.lump.has_value() != rule.index.has_value()) {
            __builtin_trap();
        }
    }
    const Finding f{"f.wad", 4, "SIDEDEFS", "texture-missing", Severity::Error, "m", "MAP01", {}};
    (void)s.suppresses(f);
    return 0;
}
