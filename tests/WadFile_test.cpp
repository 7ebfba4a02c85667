/*
 * Exercises opening, positioning, reading and writing through WadFile, including the failures that
 * end the process. Because of those, the calls run in a child process, and the parent compares the
 * child's exit status and what it printed. The expected statuses are 0 for a normal end, 1 for a
 * failed open and 255 for a failed read, write or positioning. A child that should have died
 * prints "not reached" if it goes on, which spoils the comparison.
 */
#include "wadlib/WadFile.h"

#include "wadlib/Output.h"

#include "support/Process.h"
#include "support/TempDir.h"
#include "support/WadBuilder.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

using testing_support::runInChild;
using testing_support::TempDir;
using testing_support::writeFile;
using wadlib::WadFile;

namespace {

// Changes the current directory of the whole process, so it belongs inside a child. Status 99 is
// none of the 0, 1 and 255 the tests expect, so a failed setup is not taken for a result.
void enter(const TempDir& dir) {
    if (::chdir(dir.path().c_str()) != 0) {
        ::_exit(99);
    }
}

// Root opens read-only files for writing; a permission test has to drop that first.
void becomeNobody() {
    // The group goes first: once the user id is given up, the process may no longer change its
    // group.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
        ::_exit(98);
    }
}

TEST(WadFile, OpenFindsTheNameActuallyThere) {
    struct Case {
        const char* onDisk;
        const char* given;
        const char* opened; // null: the open fails
    };
    const Case cases[] = {
        {"doom.wad", "doom.wad", "doom.wad"},
        {"doom.wad", "doom", "doom.wad"},     // the ".wad" fallback
        {"DOOM.WAD", "doom.wad", "DOOM.WAD"}, // letter case, as DOS ignored it
        {"DOOM.WAD", "doom", "DOOM.WAD"},     // both at once
        {"Doom.Wad", "DOOM.WAD", "Doom.Wad"},
        {"doom.wad.bak", "doom.wad", nullptr},
        {"other.wad", "doom.wad", nullptr},
    };
    for (const Case& c : cases) {
        // A new directory for each case, so a file left by an earlier one cannot satisfy a later
        // name.
        TempDir dir;
        writeFile(dir.file(c.onDisk), {1, 2, 3});
        auto r = runInChild([&] {
            enter(dir);
            WadFile f(c.given);
            f.open();
            // Printed after the open to show that fileName() now gives the name on disk: doom with
            // DOOM.WAD present prints DOOM.WAD.
            wadlib::out().text(f.fileName());
            f.close();
        });
        if (c.opened != nullptr) {
            EXPECT_EQ(r.status, 0) << c.given;
            EXPECT_EQ(r.out, c.opened) << c.given;
        } else {
            EXPECT_EQ(r.status, 1) << c.given;
            EXPECT_EQ(r.out, std::string("error opening input file ") + c.given + "\n");
        }
    }
}

TEST(WadFile, ReadOnlyFileFailsForUpdateButOpensForReading) {
    TempDir dir;
    writeFile(dir.file("doom.wad"), {1, 2, 3});
    ::chmod(dir.file("doom.wad").c_str(), 0444);
    auto update = runInChild([&] {
        enter(dir);
        becomeNobody();
        WadFile f("doom.wad");
        f.open();
    });
    EXPECT_EQ(update.status, 1);
    EXPECT_EQ(update.out, "error opening input file doom.wad\n");
    auto reading = runInChild([&] {
        enter(dir);
        becomeNobody();
        // DOOM needs both the suffix and the other letter case, so the read-only open has to
        // search for names as open() does.
        WadFile f("DOOM");
        f.openReadOnly();
        unsigned char b[3];
        f.read(b, 3);
        wadlib::out().text(f.fileName());
        f.close();
    });
    EXPECT_EQ(reading.status, 0);
    EXPECT_EQ(reading.out, "doom.wad");
}

TEST(WadFile, ReadsAndWritesAreFatalOnFailure) {
    TempDir dir;
    writeFile(dir.file("w.wad"), testing_support::Bytes(20, 7));
    auto shortRead = runInChild([&] {
        enter(dir);
        WadFile f("w.wad");
        f.open();
        unsigned char b[10];
        // Only 4 of the 20 bytes lie past offset 16, so the read of 10 comes up short.
        f.seek(16);
        f.read(b, 10);
        wadlib::out().text("not reached");
    });
    EXPECT_EQ(shortRead.status, 255);
    EXPECT_EQ(shortRead.out, "error reading file w.wad\n");

    auto harmless = runInChild([&] {
        enter(dir);
        WadFile f("w");
        unsigned char b[4];
        wadlib::out().text(std::to_string(f.read(b, 4))); // closed: nothing happens
        f.open();
        f.open(); // already open: nothing happens
        wadlib::out().text(std::to_string(f.read(b, 0)));
        f.seekFromEnd(-4);
        wadlib::out().text(std::to_string(f.read(b, 4)));
        wadlib::out().text(std::to_string(f.tell()));
        f.seek(0);
        f.seekFromCurrent(3);
        wadlib::out().text(std::to_string(f.tell()));
        f.close();
        f.close();
        wadlib::out().text(std::to_string(f.tell()));
    });
    EXPECT_EQ(harmless.status, 0);
    // In order: 0 from the closed read, 0 for zero bytes, 1 for the read of 4 bytes (so the result
    // is not a byte count), positions 20 and 3, and -1 from tell on a closed file.
    EXPECT_EQ(harmless.out, "001203-1");
}

TEST(WadFile, DataThatNeverReachesTheFileIsAFailedWrite) {
    // Writes to /dev/full are buffered and fail only when the stream is flushed.
    auto r = runInChild([] {
        WadFile f("/dev/full");
        f.open();
        f.write("abc", 3);
        // Comes ahead of the error in the expected output, which places the failure in close() and
        // not in write().
        wadlib::out().text("written\n");
        f.close();
        wadlib::out().text("not reached");
    });
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.out, "written\nerror writing file /dev/full\n");
}

} // namespace

namespace {

// The name of a new pipe's reading end, for the process that calls it.
std::string pipeName() {
    // Both ends have to stay open: opening a pipe for reading waits until there is a writer, and
    // ends[1] is that writer. The path goes through /proc/self, so it must be used in the process
    // that made the pipe.
    int ends[2];
    if (::pipe(ends) != 0) {
        ::_exit(97);
    }
    return "/proc/self/fd/" + std::to_string(ends[0]);
}

// A pipe cannot be positioned: every positioning call fails, and is a failed read.
TEST(WadFile, FailedPositioningIsAFailedRead) {
    const std::pair<const char*, void (*)(WadFile&)> calls[] = {
        {"seek", [](WadFile& f) { f.seek(4); }},
        {"seekFromCurrent", [](WadFile& f) { f.seekFromCurrent(4); }},
        {"seekFromEnd", [](WadFile& f) { f.seekFromEnd(-4); }},
        {"tell", [](WadFile& f) { f.tell(); }},
    };
    for (const auto& [what, call] : calls) {
        // The init-capture is needed because C++17 lambdas cannot capture a structured binding
        // directly. Each call gets its own child, since each one ends it.
        auto r = runInChild([call = call] {
            WadFile f(pipeName().c_str());
            f.openReadOnly();
            call(f);
            wadlib::out().text("not reached");
        });
        EXPECT_EQ(r.status, 255) << what;
        // Only the start is compared, as the descriptor number that ends the path can differ.
        EXPECT_EQ(r.out.rfind("error reading file /proc/self/fd/", 0), 0u) << what << r.out;
        EXPECT_EQ(r.out.find("not reached"), std::string::npos) << what;
    }
    // The checked form returns the failure and its reason instead.
    auto r = runInChild([] {
        WadFile f(pipeName().c_str());
        f.openReadOnly();
        wadlib::out().text(std::to_string(static_cast<int>(f.trySeek(4))));
        // ESPIPE is the system's error for a seek on a pipe. The false from trySeek prints as 0
        // and the matching error as 1, hence "01".
        wadlib::out().text(std::to_string(f.error() == ESPIPE ? 1 : 0));
    });
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "01");
}

} // namespace
