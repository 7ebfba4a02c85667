#pragma once

#include "wadlib/check/Finding.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace wadlib::check {

// Every check the validator runs; the order is that of the registry and of --list.
enum class CheckId : std::uint8_t {
    WadHeader,
    WadMagic,
    DirectoryPastEof,
    DirectoryOverlapsHeader,
    LumpPastEof,
    LumpOverlap,
    LumpOverlapsDirectory,
    LumpOverlapsHeader,
    NamespaceUnbalanced,
    NamespaceOrder,
    MapLumpMissing,
    MapLumpOrder,
    MapLumpSize,
    TextmapSyntax,
    LinedefVertexRange,
    LinedefSidedefRange,
    SidedefSectorRange,
    SegVertexRange,
    SegLinedefRange,
    SegSide,
    SubsectorSegRange,
    NodeChildRange,
    NodeTree,
    RejectSize,
    BlockmapHeader,
    BlockmapOffsetRange,
    BlockmapListUnterminated,
    BlockmapLinedefRange,
    TextureHeader,
    TextureOffsetRange,
    TexturePatchCount,
    TexturePatchRange,
    TextureSize,
    PnamesSize,
    PnamesLumpMissing,
    PictureHeader,
    PictureColumnOffset,
    PicturePostOverrun,
    PicturePostUnterminated,
    PicturePostHeight,
    PictureSize,
    FlatShort,
    FlatSize,
    PlaypalSize,
    ColormapSize,
    SoundLength,
    PcSoundLength,
    MusicLength,
    DemoEnd,
    TextureMissing,
    FlatMissing,
    NamesFromBase,
    EngineTextureMissing,
    PlayerStartMissing,
    DeathmatchStartsFew,
    ThingNoSkill,
    ThingTypeUnknown,
    TagMissing,
    TagUnused,
    KeyMissing,
    MapLimit,
    TextureMedusa,
    TextureTuttiFrutti,
    BudgetExceeded,
};

// A named check: what a user looks up from the name at the end of a finding.
struct CheckInfo {
    CheckId id;
    std::string_view name;
    Severity severity;
    std::string_view summary;
};

// The registry, in CheckId order.
std::span<const CheckInfo> allChecks();
const CheckInfo& checkInfo(CheckId id);

} // namespace wadlib::check
