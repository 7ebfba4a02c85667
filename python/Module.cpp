// sigilwad._core: the catalog, graphics, check and wadkit's writing commands for Python.
// Everything here converts; what a WAD holds is decided by the library, as for wadkit.
#include "wadkit/Command.h"
#include "wadkit/writers/Diagnostic.h"
#include "wadkit/writers/Escape.h"
#include "wadkit/writers/Sink.h"

#include "wadlib/AsciiFold.h"
#include "wadlib/catalog/Catalog.h"
#include "wadlib/catalog/LumpDiff.h"
#include "wadlib/catalog/NameIndex.h"
#include "wadlib/catalog/RecordReader.h"
#include "wadlib/catalog/TextureReader.h"
#include "wadlib/check/WadCheck.h"
#include "wadlib/graphics/Palette.h"
#include "wadlib/graphics/Picture.h"
#include "wadlib/graphics/TextureComposer.h"

#include <CLI/CLI.hpp>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <structmember.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace py = pybind11;
namespace cat = wadlib::catalog;
namespace chk = wadlib::check;

namespace {

// Names as wadkit prints them in diagnostics: escaped, so that a reason reads as the
// command line's.
std::string shown(std::string_view raw) {
    std::string s;
    wadkit::appendTextEscaped(s, raw);
    return s;
}

// A name's bytes one character each, so that name.encode("latin-1") gives them back.
py::str name(std::string_view raw) {
    // Latin-1 maps each byte to the code point of the same number, 0xE9 to U+00E9, so no byte
    // value is refused and none is changed.
    return py::reinterpret_steal<py::str>(
        PyUnicode_DecodeLatin1(raw.data(), static_cast<Py_ssize_t>(raw.size()), nullptr));
}

// Library text (messages, notes) as UTF-8; a quoted byte that is not stays readable.
py::str text(std::string_view s) {
    // A byte that is not valid UTF-8 comes out as a four-character escape, a backslash and then
    // xff for 0xff, instead of raising UnicodeDecodeError.
    PyObject* o =
        PyUnicode_DecodeUTF8(s.data(), static_cast<Py_ssize_t>(s.size()), "backslashreplace");
    if (o == nullptr) {
        throw py::error_already_set();
    }
    return py::reinterpret_steal<py::str>(o);
}

py::bytes rawBytes(std::string_view raw) {
    return py::bytes(raw.data(), raw.size());
}

// Both arms are wrapped in py::object because the conditional needs one common type.
py::object optionalName(std::string_view s) {
    return s.empty() ? py::object(py::none()) : py::object(name(s));
}

// Set when the module is initialised and null before that. It keeps its reference for the life of
// the process, so raiseWadError only borrows it.
PyObject* wadError = nullptr;

// Builds the exception by calling the Python class, hangs path and reason on the instance and sets
// it as the current error; error_already_set then takes it up and pybind11 gives it back to
// Python. All this works on Python objects, so the caller must hold the interpreter lock. That is
// why failIfUnread is called after the blocks that release the lock, not inside them.
[[noreturn]] void raiseWadError(const std::string& path, const std::string& reason) {
    py::object error = py::reinterpret_borrow<py::object>(wadError);
    py::object e = error(text(path + ": " + reason));
    e.attr("path") = text(path);
    e.attr("reason") = text(reason);
    PyErr_SetObject(wadError, e.ptr());
    throw py::error_already_set();
}

// Damage in the form Python receives, with its own copies of the texts, so it does not depend on
// the reader's records. index is unset and name empty when the damage concerns the whole file.
// name keeps raw bytes, while reason is already escaped.
struct Damage {
    std::optional<std::int64_t> index;
    std::string name;
    std::string reason;
    std::optional<std::string> kind;
};

std::vector<Damage> convert(const std::vector<cat::Damage>& damage) {
    std::vector<Damage> out;
    out.reserve(damage.size());
    for (const cat::Damage& d : damage) {
        Damage x;
        // wholeFile is a marker value, not a place in the directory, so it must not reach Python
        // as an index.
        if (d.index != cat::Damage::wholeFile) {
            x.index = d.index;
            x.name = std::string(d.name.view());
        }
        x.reason = shown(d.reason);
        if (d.kind) {
            x.kind = std::string(wadlib::WadJudgement::name(*d.kind));
        }
        out.push_back(std::move(x));
    }
    return out;
}

// Holds a copy of the catalog's MapInfo: the catalog lives no longer than the reading block in
// walk, while the maps are needed as long as the Wad.
struct Map {
    cat::MapInfo info;
};

struct PictureData {
    wadlib::Picture picture;
    std::vector<std::string> problems;
};

// Turns each problem into text. It reads them from d.picture, since p has been moved from by then.
// No Python object is touched, so decode, decodeAll and composeTexture can call it without the
// interpreter lock.
PictureData picture(wadlib::Picture p) {
    PictureData d{std::move(p), {}};
    for (const wadlib::PictureProblem& problem : d.picture.problems) {
        d.problems.push_back(wadlib::describe(problem));
    }
    return d;
}

struct Texture {
    cat::Texture texture;
    std::string lump; // TEXTURE1 or TEXTURE2
};

// Entries are struct sequences, tuples with named fields: a listing reads their fields at the
// speed of a tuple's, where a bound class's properties cost ten times more.
PyStructSequence_Field entryFields[] = {
    {"index", "The place in the directory, from 0"},
    {"name", "The name, a character per byte (Latin-1), as JSON output gives it"},
    {"raw_name", "The name's bytes up to the first NUL, as stored"},
    {"offset", "Where its bytes start in the file"},
    {"size", "Its length as the directory claims it"},
    {"kind", "What it holds: 'picture', 'flat', 'things', 'marker', ... as wadkit list says"},
    {"namespace", "'sprites', 'flats', 'patches', ... or None"},
    {"map", "The map it belongs to, or None"},
    {"note", "Where name, place and content disagree, what was found; empty when they agree"},
    {"damage", "Why its bytes are not all in the file; empty when they are"},
    {nullptr, nullptr},
};
// The 10 counts the fields before the null terminator. entryMembers follows the array's size by
// itself, but a new field also needs this count raised and a set call in EntryMaker::make, whose
// positions 0 to 9 follow the order of entryFields.
PyStructSequence_Desc entryDesc = {
    "sigilwad.Entry", "One directory entry as the catalog judges it.", entryFields, 10};
// Null until the module is initialised; EntryMaker::make allocates with it, so no entry can be
// made before.
PyTypeObject* entryType = nullptr;

// A struct sequence's fields may be unset, which its descriptors allow for; the interpreter
// reads fields that may not (those of __slots__) without calling the descriptor, in a third
// of the time. Every field of ours is set, so they are declared as such.
PyMemberDef entryMembers[std::size(entryFields) - 1] = {};

// Replaces the type's attribute for each field by a member descriptor that reads the tuple's slot
// directly. Such a descriptor keeps a pointer to the PyMemberDef it was made from, so members must
// live as long as the type; entryMembers is a global for that reason.
void fieldsAsSlots(PyTypeObject* type, const PyStructSequence_Field* fields,
                   std::span<PyMemberDef> members) {
    for (std::size_t i = 0; i < members.size(); ++i) {
        // Item i lies i pointers after the start of ob_item: with 8-byte pointers, kind, field 5,
        // is 40 bytes in. T_OBJECT_EX raises AttributeError on a null slot, so make has to fill
        // all of them.
        members[i] = {
            fields[i].name, T_OBJECT_EX,
            static_cast<Py_ssize_t>(offsetof(PyTupleObject, ob_item) + i * sizeof(PyObject*)),
            READONLY, fields[i].doc};
        PyObject* d = PyDescr_NewMember(type, &members[i]);
        if (d == nullptr ||
            PyObject_SetAttrString(reinterpret_cast<PyObject*>(type), fields[i].name, d) != 0) {
            Py_XDECREF(d);
            throw py::error_already_set();
        }
        // The type's dictionary holds its own reference by now, so this one is given up. The
        // failure path uses Py_XDECREF because d itself may be null there.
        Py_DECREF(d);
    }
}

// The entries' Python objects, each text made once: kinds, namespaces, a map's name.
class EntryMaker {
public:
    // The kinds' texts are made at once, each at the position of its enum number, so make can
    // index kinds_ without a test. This relies on the kinds being numbered from 0 to lumpKindCount
    // - 1.
    EntryMaker() {
        for (std::size_t k = 0; k < cat::lumpKindCount; ++k) {
            kinds_.push_back(py::str(std::string(cat::kindName(static_cast<cat::LumpKind>(k)))));
        }
    }

    // Returns one filled Entry. Texts that repeat (kinds, namespaces, the current map's name, the
    // empty string) are shared between entries by reference; the other fields are converted for
    // each entry. It needs the interpreter lock.
    py::object make(const cat::CatalogEntry& e) {
        // As PyStructSequence_New makes it, without its two lookups of the type's size.
        PyTupleObject* t = PyObject_GC_NewVar(PyTupleObject, entryType, std::size(entryMembers));
        if (t == nullptr) {
            throw py::error_already_set();
        }
        // The allocator leaves the slots uninitialised. They have to be null before entry owns the
        // object: if a later conversion throws, entry's destructor frees the tuple and drops
        // whatever the slots hold.
        std::fill_n(t->ob_item, std::size(entryMembers), nullptr);
        PyObject* o = reinterpret_cast<PyObject*>(t);
        py::object entry = py::reinterpret_steal<py::object>(o);
        // PyStructSequence_SetItem takes over the reference it is given, so v gives up its own
        // with release; otherwise the object would be freed while the entry still points to it.
        const auto set = [&](Py_ssize_t i, py::object v) {
            PyStructSequence_SetItem(o, i, v.release().ptr());
        };
        set(0, py::int_(e.entry.index));
        set(1, name(e.entry.name.view()));
        set(2, rawBytes(e.entry.name.view()));
        set(3, py::int_(e.entry.offset));
        set(4, py::int_(e.entry.size));
        set(5, kinds_[static_cast<std::size_t>(e.kind)]);
        set(6, namespaceOf(e.ns));
        if (e.map.empty()) {
            set(7, py::none());
        } else {
            // One map name is remembered, the last. For entries in E1M1, E1M1, E1M2 two strings
            // are made; a map that comes up again after another gets a new string.
            if (!(e.map == lastMap_)) {
                lastMap_ = e.map;
                lastMapName_ = name(e.map.view());
            }
            set(7, lastMapName_);
        }
        set(8, e.note.empty() ? empty_ : py::object(text(e.note)));
        set(9, e.damage.empty() ? empty_ : py::object(text(e.damage)));
        return entry;
    }

private:
    // Fills the table as namespaces turn up, each at the position of its enum number.
    py::object namespaceOf(cat::Namespace ns) {
        const auto k = static_cast<std::size_t>(ns);
        if (k >= namespaces_.size()) {
            namespaces_.resize(k + 1);
        }
        // A null object means not made yet. A namespace without a name is stored as None, which is
        // not null, so it too is worked out once.
        if (!namespaces_[k]) {
            const std::string_view n = cat::namespaceName(ns);
            namespaces_[k] =
                n.empty() ? py::object(py::none()) : py::object(py::str(std::string(n)));
        }
        return namespaces_[k];
    }

    std::vector<py::object> kinds_;
    std::vector<py::object> namespaces_;
    wadlib::LumpName lastMap_;
    py::object lastMapName_;
    py::object empty_ = py::str("");
};

// One open WAD: the reader, and the catalog's account of every entry, read once on open.
class Wad {
public:
    // Both ways of opening end in walk, which fills entries_, maps_ and damage_ or raises. They do
    // not change afterwards, so references and pointers into them stay good for the life of the
    // Wad.
    void openPath(const std::string& path) {
        std::string reason;
        if (!reader_.open(path, reason)) {
            raiseWadError(path, reason);
        }
        walk();
    }

    void openBytes(std::vector<unsigned char> bytes, const std::string& name) {
        reader_.openBytes(std::move(bytes), name);
        walk();
    }

    const std::string& path() const { return reader_.path(); }
    std::string identification() const { return std::string(reader_.identification()); }
    std::uint64_t fileSize() const { return reader_.fileSize(); }
    std::uint32_t claimedEntries() const { return reader_.claimedEntries(); }
    std::uint32_t directoryOffset() const { return reader_.directoryOffset(); }
    // The Python objects are made on the first call and kept; later calls return the same list
    // object. The flag is set after the list is complete, so an exception on the way makes the
    // next call start afresh.
    py::list entries() {
        if (!entriesMade_) {
            EntryMaker maker;
            py::list out(entries_.size());
            for (std::size_t i = 0; i < entries_.size(); ++i) {
                out[i] = maker.make(entries_[i]);
            }
            entryObjects_ = std::move(out);
            entriesMade_ = true;
        }
        return entryObjects_;
    }
    const std::vector<Damage>& damage() const { return damage_; }
    const std::vector<Map>& maps() const { return maps_; }

    // Bounds check for indexes that come from Python. A negative index is refused with IndexError,
    // not counted from the end as a Python list would.
    const cat::CatalogEntry& entry(std::int64_t index) const {
        if (index < 0 || static_cast<std::uint64_t>(index) >= entries_.size()) {
            throw py::index_error("no entry " + std::to_string(index));
        }
        return entries_[static_cast<std::size_t>(index)];
    }

    std::optional<std::uint32_t> find(const std::string& name) { return nameIndex().last(name); }
    std::vector<std::uint32_t> findAll(const std::string& key) { return nameIndex().matching(key); }

    // The lump's bytes inside the file: one read of them, straight into the bytes object.
    py::bytes lump(std::int64_t index) {
        const cat::LumpEntry e = entry(index).entry;
        const std::uint32_t n = reader_.bytesInFile(e);
        // A null source makes a bytes object of n uninitialised bytes. It may be written to
        // because no other code has seen it yet, and reading straight into it saves a copy through
        // a vector.
        py::bytes out(static_cast<const char*>(nullptr), n);
        auto* data = reinterpret_cast<unsigned char*>(PyBytes_AS_STRING(out.ptr()));
        std::size_t got = 0;
        {
            // The order of these two matters. On leaving the block the mutex is unlocked first and
            // the interpreter lock taken back second. The other way round, this thread could wait
            // for the interpreter while holding the mutex that a thread with the interpreter is
            // waiting for. The other functions that use both keep the same order.
            py::gil_scoped_release release;
            const std::lock_guard lock(mutex_);
            got = reader_.readLump(e, 0, {data, n});
        }
        failIfUnread();
        if (got < n) {
            // The file shrank since it was opened.
            return py::bytes(reinterpret_cast<const char*>(data), got);
        }
        return out;
    }

    // Finds the map whose marker or lumps include the entry, by a search through all maps; null
    // for an entry that belongs to none. The pointer leads into maps_.
    const cat::MapInfo* mapOf(std::uint32_t index) const {
        for (const Map& m : maps_) {
            if (m.info.marker.index == index ||
                std::any_of(m.info.lumps.begin(), m.info.lumps.end(),
                            [&](const cat::LumpEntry& e) { return e.index == index; })) {
                return &m.info;
            }
        }
        return nullptr;
    }

    // The layout depends on the lump's kind and on the format of its map, so an entry outside a
    // map has none. recordFields answers a missing layout with an empty list, records with
    // ValueError.
    const wadlib::RecordLayout* layoutOf(std::int64_t index) const {
        const cat::CatalogEntry& e = entry(index);
        const cat::MapInfo* m = mapOf(e.entry.index);
        return m == nullptr ? nullptr : cat::recordLayoutFor(e.kind, m->format);
    }

    py::list recordFields(std::int64_t index) const {
        py::list out;
        if (const wadlib::RecordLayout* layout = layoutOf(index)) {
            for (const wadlib::RecordField& f : layout->fields) {
                const char* type = f.type == wadlib::FieldType::Signed     ? "signed"
                                   : f.type == wadlib::FieldType::Unsigned ? "unsigned"
                                                                           : "name";
                out.append(py::make_tuple(f.name, f.offset, f.width, type));
            }
        }
        return out;
    }

    // Turns each record into a tuple whose items follow the order recordFields gives. Names come
    // as bytes, the other fields as ints. The interpreter lock is kept throughout, since Python
    // objects are made for each record.
    py::list records(std::int64_t index) {
        const wadlib::RecordLayout* layout = layoutOf(index);
        if (layout == nullptr) {
            throw py::value_error("entry " + std::to_string(index) +
                                  " holds no records of a fixed size");
        }
        const std::lock_guard lock(mutex_);
        cat::RecordReader records(reader_, entry(index).entry, *layout);
        py::list out;
        const std::size_t fields = layout->fields.size();
        while (const unsigned char* r = records.next()) {
            py::tuple t(fields);
            for (std::size_t i = 0; i < fields; ++i) {
                const wadlib::RecordField& f = layout->fields[i];
                if (f.type == wadlib::FieldType::Name) {
                    t[i] = rawBytes(f.text(r));
                } else {
                    t[i] = py::int_(f.value(r));
                }
            }
            out.append(std::move(t));
        }
        // Raised here, a failed read drops the list made so far instead of returning it as if it
        // were whole.
        failIfUnread();
        return out;
    }

    // The caller picks the decoder; the entry's kind is not consulted, so an entry can be read
    // either way. The result is plain C++ data, which pybind11 converts once the interpreter lock
    // is back.
    PictureData decode(std::int64_t index, bool flat) {
        const cat::LumpEntry e = entry(index).entry;
        py::gil_scoped_release release;
        const std::lock_guard lock(mutex_);
        const std::vector<unsigned char> bytes = read(e);
        return picture(flat ? wadlib::decodeFlat(bytes) : wadlib::decodePicture(bytes));
    }

    // Every lump of one kind, decoded: one pass over the file without the interpreter.
    std::vector<std::pair<std::uint32_t, PictureData>> decodeAll(cat::LumpKind kind) {
        std::vector<std::pair<std::uint32_t, PictureData>> out;
        {
            py::gil_scoped_release release;
            const std::lock_guard lock(mutex_);
            for (const cat::CatalogEntry& e : entries_) {
                if (e.kind == kind) {
                    // The raw bytes of one lump are held at a time, while the decoded pictures
                    // pile up in out until the pass ends. A kind other than Flat goes to
                    // decodePicture.
                    const std::vector<unsigned char> bytes = read(e.entry);
                    out.emplace_back(e.entry.index, picture(kind == cat::LumpKind::Flat
                                                                ? wadlib::decodeFlat(bytes)
                                                                : wadlib::decodePicture(bytes)));
                }
            }
        }
        // One failed read discards the pictures already decoded, so the caller gets all of them or
        // an error.
        failIfUnread();
        return out;
    }

    // PLAYPAL's whole palettes, 768 bytes each, as stored.
    py::bytes palettes() {
        // The last PLAYPAL counts, as with find. Without one the result is empty bytes, not an
        // error.
        const std::optional<std::uint32_t> i = nameIndex().last("PLAYPAL");
        if (!i) {
            return py::bytes();
        }
        std::vector<unsigned char> bytes;
        {
            const std::lock_guard lock(mutex_);
            bytes = read(entries_[*i].entry);
        }
        failIfUnread();
        const std::vector<wadlib::Palette> all = wadlib::readPalettes(bytes);
        // The length comes from the number of palettes read, not from the lump: two palettes give
        // 1536 bytes, and what follows the last whole palette is left out.
        return py::bytes(reinterpret_cast<const char*>(bytes.data()),
                         all.size() * wadlib::Palette::bytes);
    }

    // TEXTURE1's textures, then TEXTURE2's, with their patches named through PNAMES; the
    // damage read on the way goes to damage.
    std::vector<Texture> textures(std::vector<std::string>* damage = nullptr) {
        std::vector<Texture> out;
        // Held until the return, so a caller must not hold it already, as std::mutex cannot be
        // locked twice by one thread. composeTexture therefore calls textures before it takes the
        // lock.
        const std::lock_guard lock(mutex_);
        const std::optional<std::uint32_t> pnames = nameIndex().last("PNAMES");
        // A WAD without PNAMES passes a null entry here, and its texture lumps are read all the
        // same.
        const cat::PatchNames names(reader_, pnames ? &entries_[*pnames].entry : nullptr);
        std::vector<cat::TextureDamage> found = names.damage();
        for (const char* lump : {"TEXTURE1", "TEXTURE2"}) {
            const std::optional<std::uint32_t> i = nameIndex().last(lump);
            if (!i) {
                continue;
            }
            cat::TextureReader reader(reader_, entries_[*i].entry, names);
            cat::Texture t;
            while (reader.next(t)) {
                // t is filled again by the next call, so the texture is copied into the list,
                // together with the name of the lump it came from.
                out.push_back({t, lump});
            }
            reader.takeDamage(found);
        }
        // composeTexture passes no list, and the damage is then dropped.
        if (damage != nullptr) {
            for (const cat::TextureDamage& d : found) {
                damage->push_back(cat::describe(d));
            }
        }
        return out;
    }

    // The texture drawn from its patches, each the last lump of its name.
    std::pair<PictureData, std::vector<std::string>> composeTexture(const std::string& name) {
        const std::vector<Texture> all = textures();
        // Searched from the back, so of several textures with one name the last is drawn, and one
        // in TEXTURE2 goes before its namesake in TEXTURE1. Case is ignored.
        const auto t = std::find_if(all.rbegin(), all.rend(), [&](const Texture& x) {
            return wadlib::caselessEqual(x.texture.name.view(), name);
        });
        if (t == all.rend()) {
            throw py::key_error("no texture " + name);
        }
        py::gil_scoped_release release;
        const std::lock_guard lock(mutex_);
        // Decoded patches by PNAMES number, so one used several times is decoded once. An empty
        // slot records that the name had no lump or no valid picture, which saves a second try.
        // The pointers handed to composeTexture stay good because a std::map does not move its
        // elements and nothing is added while it draws.
        std::map<std::uint32_t, std::optional<wadlib::Picture>> patches;
        std::uint32_t count = 0;
        for (const cat::TexturePatch& p : t->texture.patches) {
            // One past the highest number used: patches 3, 7 and 3 give 8. Unnamed patches count
            // too, since this comes before the test that skips them.
            count = std::max<std::uint32_t>(count, p.pnamesIndex + 1U);
            if (!p.named || patches.contains(p.pnamesIndex)) {
                continue;
            }
            std::optional<wadlib::Picture>& slot = patches[p.pnamesIndex];
            if (const std::optional<std::uint32_t> i = nameIndex().last(p.name.view())) {
                wadlib::Picture pic = wadlib::decodePicture(read(entries_[*i].entry));
                if (pic.valid()) {
                    slot = std::move(pic);
                }
            }
        }
        const wadlib::ComposedTexture composed =
            wadlib::composeTexture(t->texture, count, [&](std::uint32_t i) {
                // Null stands for a patch that cannot be drawn: it had no name and so no slot, or
                // its slot stayed empty.
                const auto found = patches.find(i);
                return found == patches.end() || !found->second ? nullptr : &*found->second;
            });
        std::vector<std::string> problems;
        for (const wadlib::TextureProblem& p : composed.problems) {
            problems.push_back(wadlib::describe(p));
        }
        return {picture(composed.image), std::move(problems)};
    }

    // A failed read is told in the result's failure text, not raised here. The mutex is held for
    // the whole run, so other Python threads go on but wait if they want this WAD's reader.
    chk::CheckResult check() {
        py::gil_scoped_release release;
        const std::lock_guard lock(mutex_);
        return chk::checkWad(reader_, reader_.path());
    }

    // These two serve diff, which works on two readers at once. Code that takes the reader must
    // hold the mutex while it reads.
    cat::WadReader& reader() { return reader_; }
    std::mutex& mutex() { return mutex_; }

private:
    void walk() {
        const wadlib::WadJudgement& j = reader_.judgement();
        // No WAD at all: the command line's reason, and nothing to list.
        for (const wadlib::WadJudgement::Damage& d : j.damage()) {
            // Damage of other kinds does not stop the opening.
            if (d.kind == wadlib::WadJudgement::Kind::WadHeader ||
                d.kind == wadlib::WadJudgement::Kind::WadMagic) {
                raiseWadError(reader_.path(), shown(d.describe()));
            }
        }
        // Declared outside the block because the catalog dies inside it, while the conversion
        // waits until the read has been checked.
        std::vector<cat::Damage> damage;
        {
            py::gil_scoped_release release;
            cat::Catalog catalog(reader_, {.readNodeFormats = true});
            cat::CatalogEntry e;
            entries_.reserve(reader_.entryCount());
            while (catalog.next(e)) {
                // A map is recorded once, when its marker comes up, and the copy is not updated
                // later, so the catalog must know the map's lumps by then. The test has to come
                // before e is moved into entries_, since it reads e's index.
                const cat::MapInfo* m = catalog.map();
                if (m != nullptr && m->marker.index == e.entry.index) {
                    maps_.push_back({*m});
                }
                entries_.push_back(std::move(e));
            }
            damage = catalog.damage();
        }
        // Needs the interpreter lock, which is back by now. When it raises, open_path or
        // open_bytes drops the unfinished Wad.
        failIfUnread();
        damage_ = convert(damage);
    }

    // The caller must hold mutex_. bytesInFile limits the buffer to what lies in the file,
    // whatever size the directory claims, and the resize cuts it to what was really read. Nothing
    // is raised here, since callers run it without the interpreter lock.
    std::vector<unsigned char> read(const cat::LumpEntry& e) {
        std::vector<unsigned char> bytes(reader_.bytesInFile(e));
        bytes.resize(reader_.readLump(e, 0, bytes));
        return bytes;
    }

    // A read of the file that failed is an error, as for wadkit.
    void failIfUnread() const {
        if (reader_.readFailed()) {
            raiseWadError(reader_.path(), reader_.damage().back().reason);
        }
    }

    cat::WadReader reader_;
    std::vector<cat::CatalogEntry> entries_;
    py::list entryObjects_{0};
    // Tells a list not made yet from the empty list of a WAD without entries.
    bool entriesMade_ = false;
    // Made on the first lookup: a listing needs none.
    const cat::NameIndex& nameIndex() {
        // Built once, which is enough because entries_ does not change after walk. finish follows
        // the last add and precedes the first lookup.
        if (!indexed_) {
            index_.reserve(entries_.size());
            for (const cat::CatalogEntry& e : entries_) {
                index_.add(e);
            }
            index_.finish();
            indexed_ = true;
        }
        return index_;
    }

    cat::NameIndex index_;
    bool indexed_ = false;
    std::vector<Map> maps_;
    std::vector<Damage> damage_;
    // Held while the interpreter runs other threads: the reader has one window.
    std::mutex mutex_;
};

// One difference with its own copies of the texts, so it needs neither Wad afterwards. Unset
// optionals reach Python as None: a lump that one WAD lacks has no index there.
struct Difference {
    std::string change;
    std::string name;
    std::optional<std::string> map;
    std::optional<std::int64_t> indexA;
    std::optional<std::int64_t> indexB;
};

// pairsLeft and budget are copied from the work account of the comparison; a pairsLeft above 0
// tells the caller that the comparison was cut short.
struct DiffResult {
    std::vector<Difference> differences;
    std::vector<Damage> damageA;
    std::vector<Damage> damageB;
    std::uint64_t pairsLeft = 0;
    std::uint64_t budget = 0;
};

DiffResult diff(Wad& a, Wad& b) {
    std::vector<cat::LumpDifference> found;
    std::vector<cat::Damage> damageA;
    std::vector<cat::Damage> damageB;
    cat::DiffWork work;
    {
        py::gil_scoped_release release;
        // scoped_lock takes the two mutexes without deadlock, so one thread may run diff(a, b)
        // while another runs diff(b, a).
        const std::scoped_lock lock(a.mutex(), b.mutex());
        found = cat::diffWads(a.reader(), b.reader(), &damageA, &damageB, &work);
    }
    DiffResult r;
    for (const cat::LumpDifference& d : found) {
        // The three empty braces leave map, indexA and indexB unset; the tests below fill in those
        // that exist.
        Difference x{
            std::string(cat::changeName(d.change)), std::string(d.name.view()), {}, {}, {}};
        if (!d.map.empty()) {
            x.map = std::string(d.map.view());
        }
        // A negative index stands for a lump that this WAD does not have.
        if (d.indexA >= 0) {
            x.indexA = d.indexA;
        }
        if (d.indexB >= 0) {
            x.indexB = d.indexB;
        }
        r.differences.push_back(std::move(x));
    }
    r.damageA = convert(damageA);
    r.damageB = convert(damageB);
    r.pairsLeft = work.pairsLeft;
    r.budget = work.budget;
    return r;
}

// Runs one wadkit command as the program would: (status, diagnostic lines, what it printed).
py::tuple runCommand(std::vector<std::string> args) {
    if (args.empty()) {
        throw py::value_error("no command");
    }
    for (const wadkit::Command& c : wadkit::registeredCommands()) {
        if (args.front() != c.name) {
            continue;
        }
        // A fresh App for each call, so no option value is left over from an earlier one. define
        // has to run before the parse: it declares the options on sub and returns the function
        // that runs the command.
        CLI::App app{"", "wadkit"};
        CLI::App* sub = app.add_subcommand(c.name, c.summary);
        const wadkit::Runner run = c.define(*sub);
        // CLI11's parse of a vector expects the arguments last first and takes them from the back,
        // so "list", "a.wad" is handed over as "a.wad", "list". The command's name stays in, since
        // it selects the subcommand.
        std::reverse(args.begin(), args.end());
        try {
            app.parse(args);
        } catch (const CLI::ParseError& e) {
            // Arguments that do not parse become ValueError, without a status or output. CLI11
            // throws a ParseError for a help request as well, so --help also ends here.
            throw py::value_error(e.what());
        }
        int status = 0;
        std::string lines;
        std::string output;
        {
            // The command runs without the interpreter lock, so nothing in this block may touch
            // Python objects. Its results are kept in C++ strings and turned into a tuple after
            // the block.
            py::gil_scoped_release release;
            // Collects the diagnostics as long as it lives, so they must be moved out before the
            // block ends.
            wadkit::DiagnosticCapture capture;
            // What the command prints is returned, never mixed into the interpreter's stdout.
            char* printed = nullptr;
            std::size_t length = 0;
            std::FILE* stream = ::open_memstream(&printed, &length);
            if (stream == nullptr) {
                // Without a stream the command is not run; the caller sees the reason among the
                // diagnostic lines and the command's own trouble status.
                wadkit::diagnose("standard output", std::strerror(errno));
                status = c.troubleStatus;
            } else {
                wadkit::Sink out(stream, "standard output");
                status = run(out);
                // Output still buffered can fail to be written here. max raises the status to
                // troubleStatus but does not lower a higher one that the command returned.
                if (!out.flush()) {
                    wadkit::diagnose(out.name(), out.failure());
                    status = std::max(status, c.troubleStatus);
                }
                // open_memstream settles printed and length when the stream is closed, so the text
                // is copied after this. The buffer then belongs to this function, which has to
                // free it.
                std::fclose(stream);
                output.assign(printed, length);
                std::free(printed);
            }
            lines = std::move(capture.lines);
        }
        return py::make_tuple(status, text(lines), text(output));
    }
    throw py::value_error("no such command: " + args.front());
}

} // namespace

PYBIND11_MODULE(_core, m) {
    m.doc() = "The C++ core of sigilwad: the same reading of a WAD as wadkit's.";

    // Derived from OSError, so Python code that catches OSError gets it too. The global keeps the
    // reference made here, and the module's attribute takes another.
    wadError = PyErr_NewExceptionWithDoc(
        "sigilwad.WadError",
        "A WAD that cannot be opened or read, or a command that failed: str(e) is the line\n"
        "wadkit prints after 'wadkit: ', e.path the file and e.reason why.",
        PyExc_OSError, nullptr);
    m.attr("WadError") = py::reinterpret_borrow<py::object>(wadError);

    // pybind11 decodes a std::string member as UTF-8. The raw bytes of a lump's name need not be
    // that, so name is a function that goes through Latin-1, while reason is read straight from
    // the member.
    py::class_<Damage>(m, "Damage",
                       "Damage found on reading: the header's, the directory's or a "
                       "lump's.")
        .def_readonly("index", &Damage::index, "The directory entry, or None for the whole file")
        .def_property_readonly(
            "name", [](const Damage& d) { return name(d.name); },
            "The entry's name; empty for the whole file")
        .def_readonly("reason", &Damage::reason, "What is wrong, as wadkit says it")
        .def_readonly("kind", &Damage::kind, "The check's id of header and directory damage")
        .def("__repr__", [](const Damage& d) { return "<Damage " + d.reason + ">"; });

    entryType = PyStructSequence_NewType(&entryDesc);
    if (entryType == nullptr) {
        throw py::error_already_set();
    }
    // Done before the type becomes the module's attribute, so Python code does not meet the
    // descriptors it replaces.
    fieldsAsSlots(entryType, entryFields, entryMembers);
    m.attr("Entry") = py::reinterpret_steal<py::object>(reinterpret_cast<PyObject*>(entryType));

    py::class_<Map>(m, "MapInfo", "One map: its marker and the lumps that follow it.")
        .def_property_readonly(
            "name", [](const Map& x) { return name(x.info.marker.name.view()); },
            "The marker's name: E1M1, MAP01, ...")
        .def_property_readonly(
            "marker", [](const Map& x) { return x.info.marker.index; },
            "The marker's directory index")
        .def_property_readonly(
            "format", [](const Map& x) { return std::string(cat::mapFormatName(x.info.format)); },
            "'doom', 'hexen' or 'udmf'")
        .def_property_readonly(
            "lumps",
            [](const Map& x) {
                std::vector<std::uint32_t> out;
                for (const cat::LumpEntry& e : x.info.lumps) {
                    out.push_back(e.index);
                }
                return out;
            },
            "The directory indexes of its lumps, in order")
        .def(
            "find",
            [](const Map& x, const std::string& name) -> std::optional<std::uint32_t> {
                const cat::LumpEntry* e = x.info.find(name);
                return e == nullptr ? std::nullopt : std::optional(e->index);
            },
            py::arg("name"), "The index of the map's first lump called name, or None");

    // pixels and mask are copied into a new bytes object on each access, so Python code that loops
    // over them should read the property once and keep the result.
    py::class_<PictureData>(m, "Picture",
                            "An image of palette indexes with a mask of the pixels it covers.")
        .def_property_readonly("width", [](const PictureData& p) { return p.picture.width; })
        .def_property_readonly("height", [](const PictureData& p) { return p.picture.height; })
        .def_property_readonly("left_offset",
                               [](const PictureData& p) { return p.picture.leftOffset; })
        .def_property_readonly("top_offset",
                               [](const PictureData& p) { return p.picture.topOffset; })
        .def_property_readonly(
            "pixels",
            [](const PictureData& p) {
                return py::bytes(reinterpret_cast<const char*>(p.picture.pixels.data()),
                                 p.picture.pixels.size());
            },
            "width * height palette indexes, row by row")
        .def_property_readonly(
            "mask",
            [](const PictureData& p) {
                return py::bytes(reinterpret_cast<const char*>(p.picture.coverage.data()),
                                 p.picture.coverage.size());
            },
            "width * height bytes, 1 where the picture covers the pixel")
        .def_readonly("problems", &PictureData::problems,
                      "What is wrong with the lump; empty when it decoded whole");

    py::class_<Texture>(m, "Texture", "One entry of TEXTURE1 or TEXTURE2.")
        .def_property_readonly("name", [](const Texture& t) { return name(t.texture.name.view()); })
        .def_property_readonly("width", [](const Texture& t) { return t.texture.width; })
        .def_property_readonly("height", [](const Texture& t) { return t.texture.height; })
        .def_readonly("lump", &Texture::lump, "TEXTURE1 or TEXTURE2")
        .def_property_readonly(
            "patches",
            [](const Texture& t) {
                py::list out;
                for (const cat::TexturePatch& p : t.texture.patches) {
                    // Whether the name is None depends on named, not on an empty text. The PNAMES
                    // number is given in both cases, so an unnamed patch can still be identified.
                    out.append(py::make_tuple(p.named ? py::object(name(p.name.view()))
                                                      : py::object(py::none()),
                                              p.x, p.y, p.pnamesIndex));
                }
                return out;
            },
            "(name, x, y, pnames_index) of each patch in drawing order; name None when the "
            "number is past PNAMES");

    py::class_<chk::Finding>(m, "Finding", "One problem `check` finds.")
        .def_property_readonly("file", [](const chk::Finding& f) { return text(f.file); })
        .def_readonly("index", &chk::Finding::index, "The directory entry, or None")
        .def_property_readonly(
            "lump",
            [](const chk::Finding& f) {
                // None depends on the missing index, not on an empty text, so an entry whose name
                // is empty still gives a string.
                return f.index ? py::object(name(f.lump)) : py::object(py::none());
            },
            "The entry's name, or None")
        .def_property_readonly(
            "check", [](const chk::Finding& f) { return std::string(f.check); },
            "The check's name, as --list gives it")
        .def_property_readonly(
            "severity",
            [](const chk::Finding& f) { return std::string(chk::severityName(f.severity)); },
            "'warning' or 'error'")
        .def_property_readonly("message", [](const chk::Finding& f) { return text(f.message); })
        .def("__repr__", [](const chk::Finding& f) {
            return "<Finding " + std::string(f.check) + ": " + f.message + ">";
        });

    py::class_<chk::Note>(m, "Note", "What the check could not judge.")
        .def_readonly("index", &chk::Note::index)
        .def_property_readonly("lump", [](const chk::Note& n) { return name(n.lump); })
        .def_property_readonly("message", [](const chk::Note& n) { return text(n.message); });

    py::class_<chk::CheckResult>(m, "CheckResult")
        .def_readonly("findings", &chk::CheckResult::findings)
        .def_readonly("notes", &chk::CheckResult::notes)
        .def_readonly("failure", &chk::CheckResult::failure,
                      "Why the bytes could not all be read; empty when they were");

    py::class_<Difference>(m, "Difference", "A lump that differs between two WADs.")
        .def_readonly("change", &Difference::change, "'changed', 'added', 'removed' or 'moved'")
        .def_property_readonly("name", [](const Difference& d) { return name(d.name); })
        .def_property_readonly("map",
                               [](const Difference& d) {
                                   // An unset map and an empty one both become None.
                                   return d.map ? optionalName(*d.map) : py::object(py::none());
                               })
        .def_readonly("index_a", &Difference::indexA)
        .def_readonly("index_b", &Difference::indexB)
        .def("__repr__", [](const Difference& d) {
            // The result is decoded as UTF-8, so the raw name is escaped first.
            return "<Difference " + d.change + " " + shown(d.name) + ">";
        });

    py::class_<DiffResult>(m, "DiffResult")
        .def_readonly("differences", &DiffResult::differences)
        .def_readonly("damage_a", &DiffResult::damageA)
        .def_readonly("damage_b", &DiffResult::damageB)
        .def_readonly("pairs_left", &DiffResult::pairsLeft,
                      "Pairs not compared once the budget ran out")
        .def_readonly("budget", &DiffResult::budget);

    // No constructor is bound, so Python gets a Wad from open_path or open_bytes, after walk has
    // succeeded. The methods can therefore rely on a filled catalog.
    py::class_<Wad>(m, "Wad", "An open WAD: its directory read once, its lumps on request.")
        .def_property_readonly("path", [](const Wad& w) { return text(w.path()); })
        .def_property_readonly("identification", &Wad::identification, "'IWAD' or 'PWAD'")
        .def_property_readonly("file_size", &Wad::fileSize)
        .def_property_readonly("claimed_entries", &Wad::claimedEntries)
        .def_property_readonly("directory_offset", &Wad::directoryOffset)
        .def_property_readonly("entries", &Wad::entries, "Every entry, in directory order")
        .def_property_readonly("damage", &Wad::damage, "Damage found on opening")
        .def_property_readonly("maps", &Wad::maps, py::return_value_policy::copy)
        .def("find", &Wad::find, py::arg("name"), "The index of the last lump called name")
        .def("find_all", &Wad::findAll, py::arg("key"),
             "Every lump that name or MAP/NAME picks, as wadkit's commands pick them")
        .def("lump", &Wad::lump, py::arg("index"), "The lump's bytes that lie in the file")
        .def("record_fields", &Wad::recordFields, py::arg("index"),
             "(name, offset, width, 'signed'|'unsigned'|'name') of the lump's records")
        .def("records", &Wad::records, py::arg("index"), "The lump's whole records as tuples")
        .def(
            "picture", [](Wad& w, std::int64_t i) { return w.decode(i, false); }, py::arg("index"))
        .def(
            "flat", [](Wad& w, std::int64_t i) { return w.decode(i, true); }, py::arg("index"))
        .def(
            "all_pictures", [](Wad& w) { return w.decodeAll(cat::LumpKind::Picture); },
            "(index, Picture) of every lump of kind picture")
        .def(
            "all_flats", [](Wad& w) { return w.decodeAll(cat::LumpKind::Flat); },
            "(index, Picture) of every flat")
        .def("palettes", &Wad::palettes, "PLAYPAL's whole palettes, 768 bytes each")
        .def(
            "textures",
            [](Wad& w) {
                std::vector<std::string> damage;
                std::vector<Texture> t = w.textures(&damage);
                return std::make_pair(std::move(t), std::move(damage));
            },
            "(textures, damage) of TEXTURE1 and TEXTURE2")
        .def("compose_texture", &Wad::composeTexture, py::arg("name"),
             "(picture, problems) of the texture drawn from its patches")
        .def("check", &Wad::check, "Every check over the WAD");

    m.def(
        "open_path",
        [](const std::string& path) {
            // Owned here until it is returned, so an exception from openPath destroys the
            // unfinished Wad. On return Python takes over the ownership.
            auto w = std::make_unique<Wad>();
            w->openPath(path);
            return w;
        },
        py::arg("path"));
    m.def(
        "open_bytes",
        [](py::buffer data, const std::string& name) {
            const py::buffer_info info = data.request();
            const auto* p = static_cast<const unsigned char*>(info.ptr);
            // The length is in bytes, items times item size: an array of 6 two-byte items gives
            // 12. The data is copied, so the caller may change or drop the buffer afterwards.
            std::vector<unsigned char> bytes(p, p + info.size * info.itemsize);
            auto w = std::make_unique<Wad>();
            w->openBytes(std::move(bytes), name);
            return w;
        },
        py::arg("data"), py::arg("name"));
    m.def("diff", &diff, py::arg("a"), py::arg("b"));
    m.def("run_command", &runCommand, py::arg("args"),
          "Runs a wadkit command: (status, diagnostic lines, what it printed)");
}
