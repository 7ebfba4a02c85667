#pragma once

// PK3 and ZIP archives under the commands that read WADs: an archive is read through the WAD
// its folders stand for, a WAD inside one (ARCHIVE:PATH) as itself; list and extract also
// read the archive's own entries.

#include "wadkit/writers/Sink.h"
#include "wadkit/writers/Writer.h"

#include "wadlib/archive/Archive.h"
#include "wadlib/catalog/WadReader.h"
#include "wadlib/writer/AtomicFile.h"
#include "wadlib/writer/WadWriter.h"

#include <string>
#include <vector>

namespace wadkit {

// The limits archives are read under: the largest entry from WADKIT_MAX_ENTRY_SIZE (bytes,
// or with a K, M or G suffix), 1 GiB without it.
wadlib::archive::ZipLimits archiveLimits();

// Whether path names an archive (a file that starts as a ZIP does) or a WAD inside one
// (ARCHIVE:PATH, where ARCHIVE is such a file and no file is named path itself).
bool isArchiveSource(const std::string& path);

// Whether the file the reader opened starts as a ZIP does.
bool startsAsZip(const wadlib::catalog::WadReader& reader);

// Whether path names an archive itself.
bool isArchiveFile(const std::string& path);

// Opens the WAD path stands for into reader, named by path in its diagnostics; false with
// the reason told. An entry that could not be read is the reader's damage. inMemory: the
// archive's view held in memory when small enough (no file then, so no source to read again).
bool openArchiveWad(const std::string& path, wadlib::catalog::WadReader& reader,
                    bool inMemory = false);

// Whether an output of build or edit is a PK3: its name ends in .pk3 or .zip, in any case.
bool writesPk3(const std::string& path);

// Writes the plan into out (not committed) as a PK3 when out's target is one, else as a WAD.
bool writePlan(const wadlib::writer::WadPlan& plan, const wadlib::writer::WadLayout& layout,
               wadlib::writer::AtomicFile& out, wadlib::writer::WriteFailure& failure);

// Opens an archive; false with the reason told.
bool openArchive(const std::string& path, wadlib::archive::Archive& archive);

// "entry N (PATH)" as diagnostics name an archive's entry.
std::string archiveEntryText(const wadlib::archive::ZipEntry& e);

// wadkit list over an archive: one row per entry.
int listArchive(const std::string& path, Format format, Sink& out);

// wadkit extract over an archive: the entries of the paths named, or all, below directory.
int extractArchive(const std::string& path, const std::vector<std::string>& names, bool all,
                   const std::string& directory, const std::string& output);

} // namespace wadkit
