// Classifies every directory name of a real WAD, as a full dump does, with the index and
// with the plain scan.
#include "wadlib/ResourceKind.h"

#include "wadlib/WadDirEntry.h"
#include "wadlib/WadFile.h"
#include "wadlib/WadHeader.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <vector>

namespace {

// Reads the header first, since it gives both the directory's offset and its entry count, then
// takes the entries one after another from that offset. A read that returns 0 ends the list early,
// so it can hold fewer names than the header states.
std::vector<wadlib::String> directoryNames(const char* path) {
    wadlib::WadFile file(path);
    file.openReadOnly();
    wadlib::WadHeader header;
    header.read(file.stream());
    file.seek(header.diskDirStart);
    std::vector<wadlib::String> names;
    for (std::uint32_t i = 0; i < header.numDirEntries; ++i) {
        wadlib::WadDirEntry entry;
        if (entry.read(file.stream()) == 0) {
            break;
        }
        names.push_back(entry.name);
    }
    file.close();
    return names;
}

// The static is filled on the first call and shared by both benchmarks, so they classify the same
// names.
const std::vector<wadlib::String>& freedoomNames() {
    static const std::vector<wadlib::String> names = directoryNames(FREEDOOM1_WAD);
    return names;
}

template <wadlib::ResourceKind (*classify)(const wadlib::String&)>
void classifyDirectory(benchmark::State& state) {
    // Fetched before the timed loop, which keeps the file reading out of the measurement.
    const std::vector<wadlib::String>& names = freedoomNames();
    for (auto _ : state) {
        for (const wadlib::String& name : names) {
            // Without this the compiler could drop a classification whose result nobody uses.
            benchmark::DoNotOptimize(classify(name));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(names.size()));
    state.counters["names"] = static_cast<double>(names.size());
    // The rate is lookups per second, and inverting it gives seconds per lookup: 1,000 iterations
    // over 3,000 names in 0.03 s are 100,000,000 lookups a second, so 10 ns each.
    state.counters["ns/lookup"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * static_cast<double>(names.size()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(classifyDirectory<wadlib::resourceKindOf>)->Name("FreedoomDirectory/Index");
BENCHMARK(classifyDirectory<wadlib::resourceKindOfByScan>)->Name("FreedoomDirectory/Scan");

BENCHMARK_MAIN();
