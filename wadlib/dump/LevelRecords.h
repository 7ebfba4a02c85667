#pragma once

#include "wadlib/RecordBinding.h"
#include "wadlib/RecordLayouts.h"
#include "wadlib/StoredRecord.h"
#include "wadlib/String.h"

#include <cstddef>
#include <cstdint>

namespace wadlib {

// The eight fixed-size records of a level, in the order their resources follow a map
// marker. Each takes its size, load, store, read and write from its field list in the core
// (RecordLayouts.h) and adds its table texts: printHeader and print take the row index,
// and index -1 prints the variants without the row number.

// One record of a level's THINGS: a thing's position, facing, type and attribute bits.
class Thing {
public:
    WADLIB_STORED_RECORD_OPERATIONS

    static constexpr std::size_t diskSize = thingLayout.size;

    void printHeader(int index) const;
    void print(int index) const;

    std::int16_t x = 0;
    std::int16_t y = 0;
    std::int16_t angle = 0;
    std::int16_t type = 0;
    std::int16_t attributes = 0;

    using Fields = RecordBinding<thingLayout, &Thing::x, &Thing::y, &Thing::angle, &Thing::type,
                                 &Thing::attributes>;
};

// One record of a level's LINEDEFS: a line between two vertexes, with its sides.
class Linedef {
public:
    WADLIB_STORED_RECORD_OPERATIONS

    static constexpr std::size_t diskSize = linedefLayout.size;

    void printHeader(int index) const;
    void print(int index) const;

    std::int16_t fromVertex = 0;
    std::int16_t toVertex = 0;
    std::int16_t attributes = 0;
    std::int16_t type = 0;
    std::int16_t trigger = 0;
    std::int16_t rightSidedef = 0;
    std::int16_t leftSidedef = 0;

    using Fields = RecordBinding<linedefLayout, &Linedef::fromVertex, &Linedef::toVertex,
                                 &Linedef::attributes, &Linedef::type, &Linedef::trigger,
                                 &Linedef::rightSidedef, &Linedef::leftSidedef>;
};

// One record of a level's SIDEDEFS: the textures of one side of a line and its sector.
// The three stored name fields are mirrored in Strings: load fills them, write stores them
// back, and print shows the stored fields.
class Sidedef {
public:
    WADLIB_STORED_RECORD_OPERATIONS

    static constexpr std::size_t diskSize = sidedefLayout.size;

    // The name Strings from the fields; and back, with a warning for a name over 8
    // characters.
    void namesFromFields();
    void namesToFields();
    void printHeader(int index) const;
    void print(int index) const;

    std::int16_t xOffset = 0;
    std::int16_t yOffset = 0;
    char diskUpperName[8] = {};
    char diskLowerName[8] = {};
    char diskFullName[8] = {};
    std::int16_t sector = 0;
    String upperName;
    String lowerName;
    String fullName;

    using Fields =
        RecordBinding<sidedefLayout, &Sidedef::xOffset, &Sidedef::yOffset, &Sidedef::diskUpperName,
                      &Sidedef::diskLowerName, &Sidedef::diskFullName, &Sidedef::sector>;
};

// One record of a level's VERTEXES: a point of the map.
class Vertex {
public:
    WADLIB_STORED_RECORD_OPERATIONS

    static constexpr std::size_t diskSize = vertexLayout.size;

    void printHeader(int index) const;
    void print(int index) const;

    std::int16_t x = 0;
    std::int16_t y = 0;

    using Fields = RecordBinding<vertexLayout, &Vertex::x, &Vertex::y>;
};

// One record of a level's SEGS: a piece of a linedef that bounds a subsector.
class Seg {
public:
    WADLIB_STORED_RECORD_OPERATIONS

    static constexpr std::size_t diskSize = segLayout.size;

    void printHeader(int index) const;
    void print(int index) const;

    std::int16_t fromVertex = 0;
    std::int16_t toVertex = 0;
    std::int16_t angle = 0;
    std::int16_t linedef = 0;
    // 0 for the linedef's right side, 1 for its left.
    std::int16_t side = 0;
    std::int16_t distance = 0;

    using Fields = RecordBinding<segLayout, &Seg::fromVertex, &Seg::toVertex, &Seg::angle,
                                 &Seg::linedef, &Seg::side, &Seg::distance>;
};

// One record of a level's SSECTORS: a run of consecutive segs.
class SubSector {
public:
    WADLIB_STORED_RECORD_OPERATIONS

    static constexpr std::size_t diskSize = subSectorLayout.size;

    void printHeader(int index) const;
    void print(int index) const;

    std::int16_t segCount = 0;
    std::int16_t firstSeg = 0;

    using Fields = RecordBinding<subSectorLayout, &SubSector::segCount, &SubSector::firstSeg>;
};

// One record of a level's NODES: a partition line of the map's space-partition tree, the
// bounding boxes of its two sides and their children. The children are kept as stored;
// their subsector bit is not decoded.
class Node {
public:
    WADLIB_STORED_RECORD_OPERATIONS

    static constexpr std::size_t diskSize = nodeLayout.size;

    void printHeader(int index) const;
    void print(int index) const;

    std::int16_t x = 0;
    std::int16_t y = 0;
    std::int16_t dx = 0;
    std::int16_t dy = 0;
    std::int16_t rightHighY = 0;
    std::int16_t rightLowY = 0;
    std::int16_t rightLowX = 0;
    std::int16_t rightHighX = 0;
    std::int16_t leftHighY = 0;
    std::int16_t leftLowY = 0;
    std::int16_t leftLowX = 0;
    std::int16_t leftHighX = 0;
    std::int16_t rightChild = 0;
    std::int16_t leftChild = 0;

    using Fields =
        RecordBinding<nodeLayout, &Node::x, &Node::y, &Node::dx, &Node::dy, &Node::rightHighY,
                      &Node::rightLowY, &Node::rightLowX, &Node::rightHighX, &Node::leftHighY,
                      &Node::leftLowY, &Node::leftLowX, &Node::leftHighX, &Node::rightChild,
                      &Node::leftChild>;
};

// One record of a level's SECTORS: a sector's floor and ceiling. The two stored flat name
// fields are mirrored in Strings: load fills them, write stores them back, and print shows
// the Strings.
class Sector {
public:
    WADLIB_STORED_RECORD_OPERATIONS

    static constexpr std::size_t diskSize = sectorLayout.size;

    // The name Strings from the fields; and back, with a warning for a name over 8
    // characters.
    void namesFromFields();
    void namesToFields();
    void printHeader(int index) const;
    void print(int index) const;

    std::int16_t floorHeight = 0;
    std::int16_t ceilingHeight = 0;
    char diskFloorName[8] = {};
    char diskCeilingName[8] = {};
    std::int16_t brightness = 0;
    std::int16_t special = 0;
    std::int16_t trigger = 0;
    String floorName;
    String ceilingName;

    using Fields = RecordBinding<sectorLayout, &Sector::floorHeight, &Sector::ceilingHeight,
                                 &Sector::diskFloorName, &Sector::diskCeilingName,
                                 &Sector::brightness, &Sector::special, &Sector::trigger>;
};

} // namespace wadlib
