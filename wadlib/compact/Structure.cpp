/*
 * Picks from a finished check result the first error raised by a check that ranks before the
 * texture checks.
 */
#include "wadlib/compact/Structure.h"

#include "wadlib/check/CheckInfo.h"

#include <algorithm>

namespace wadlib::compact {

const check::Finding* structuralError(const check::CheckResult& r) {
    const auto structural = [](const check::Finding& f) {
        if (f.severity != check::Severity::Error) {
            return false;
        }
        const auto checks = check::allChecks();
        const auto info =
            std::find_if(checks.begin(), checks.end(),
                         [&](const check::CheckInfo& i) { return i.name == f.check; });
        // Rests on the order of CheckId: ids below TextureHeader count as structural. An error
        // whose check name is not in the table is passed over.
        return info != checks.end() && info->id < check::CheckId::TextureHeader;
    };
    const auto it = std::find_if(r.findings.begin(), r.findings.end(), structural);
    return it == r.findings.end() ? nullptr : &*it;
}

} // namespace wadlib::compact
