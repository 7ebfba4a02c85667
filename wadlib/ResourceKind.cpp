/*
 * Turns a lump name into the kind of resource it holds, by exact match against a fixed table of
 * names. At compile time buildIndex packs each row's name into a 64-bit number and places it, with
 * the row's kind, in a hash index. At run time resourceKindOf packs the asked name the same way
 * and follows the same probe path, so builder and lookup must agree on packing, hash and step. The
 * scan over the table gives the plain first-match rule that the index has to reproduce. Static
 * assertions hold the table to the limits the packing needs.
 */
#include "wadlib/ResourceKind.h"

#include "wadlib/AsciiFold.h"

#include "wadlib/WadDirEntry.h"

#include <array>
#include <cstdint>

namespace wadlib {

using enum ResourceKind;

namespace {

// A call rather than a braced pair, so that the formatter packs several rows to a line.
constexpr ResourceKindRow row(const char* name, ResourceKind kind) {
    // The row keeps the pointer it is given and copies no characters, which suits the string
    // literals of the table because they live as long as the program. The function has to stay
    // constexpr: the table is a constant expression, and the assertions and the index are computed
    // from it during compilation.
    return {name, kind};
}

} // namespace

// The names of the registered DOOM archive, each with its kind. The lookup takes the first
// row that matches, so the order decides only for the two names listed twice.
constexpr ResourceKindRow resourceKindTable[resourceKindRowCount] = {
    // The palette, the colour maps and the text-mode end screen.
    row("PLAYPAL", Playpal), row("COLORMAP", Colormap), row("ENDOOM", Endoom),
    // Demos.
    row("DEMO1", Demo), row("DEMO2", Demo), row("DEMO3", Demo),
    // Level markers, E1M1 to E3M9.
    row("E1M1", LevelMarker), row("E1M2", LevelMarker), row("E1M3", LevelMarker),
    row("E1M4", LevelMarker), row("E1M5", LevelMarker), row("E1M6", LevelMarker),
    row("E1M7", LevelMarker), row("E1M8", LevelMarker), row("E1M9", LevelMarker),
    row("E2M1", LevelMarker), row("E2M2", LevelMarker), row("E2M3", LevelMarker),
    row("E2M4", LevelMarker), row("E2M5", LevelMarker), row("E2M6", LevelMarker),
    row("E2M7", LevelMarker), row("E2M8", LevelMarker), row("E2M9", LevelMarker),
    row("E3M1", LevelMarker), row("E3M2", LevelMarker), row("E3M3", LevelMarker),
    row("E3M4", LevelMarker), row("E3M5", LevelMarker), row("E3M6", LevelMarker),
    row("E3M7", LevelMarker), row("E3M8", LevelMarker), row("E3M9", LevelMarker),
    // The ten resources every level repeats; one row serves all levels.
    row("THINGS", Things), row("LINEDEFS", Linedefs), row("SIDEDEFS", Sidedefs),
    row("VERTEXES", Vertexes), row("SEGS", Segs), row("SSECTORS", Ssectors), row("NODES", Nodes),
    row("SECTORS", Sectors), row("REJECT", Reject), row("BLOCKMAP", Blockmap),
    // Textures, patch names, instrument and sound-card setup.
    row("TEXTURE1", Texture), row("TEXTURE2", Texture), row("PNAMES", Pnames),
    row("GENMIDI", Genmidi), row("DMXGUS", Dmxgus),
    // Music of episode 1.
    row("D_E1M1", Music), row("D_E1M2", Music), row("D_E1M3", Music), row("D_E1M4", Music),
    row("D_E1M5", Music), row("D_E1M6", Music), row("D_E1M7", Music), row("D_E1M8", Music),
    row("D_E1M9", Music), row("D_INTER", Music), row("D_INTRO", Music), row("D_VICTOR", Music),
    row("D_INTROA", Music),
    // PC-speaker (DP) and digitised (DS) sound effects, one pair per effect.
    row("DPPISTOL", PcSpeakerSound), row("DSPISTOL", Sound), row("DPSHOTGN", PcSpeakerSound),
    row("DSSHOTGN", Sound), row("DPSGCOCK", PcSpeakerSound), row("DSSGCOCK", Sound),
    row("DPSAWUP", PcSpeakerSound), row("DSSAWUP", Sound), row("DPSAWIDL", PcSpeakerSound),
    row("DSSAWIDL", Sound), row("DPSAWFUL", PcSpeakerSound), row("DSSAWFUL", Sound),
    row("DPSAWHIT", PcSpeakerSound), row("DSSAWHIT", Sound), row("DPRLAUNC", PcSpeakerSound),
    row("DSRLAUNC", Sound), row("DPRXPLOD", PcSpeakerSound), row("DSRXPLOD", Sound),
    row("DPFIRSHT", PcSpeakerSound), row("DSFIRSHT", Sound), row("DPFIRXPL", PcSpeakerSound),
    row("DSFIRXPL", Sound), row("DPPSTART", PcSpeakerSound), row("DSPSTART", Sound),
    row("DPPSTOP", PcSpeakerSound), row("DSPSTOP", Sound), row("DPDOROPN", PcSpeakerSound),
    row("DSDOROPN", Sound), row("DPDORCLS", PcSpeakerSound), row("DSDORCLS", Sound),
    row("DPSTNMOV", PcSpeakerSound), row("DSSTNMOV", Sound), row("DPSWTCHN", PcSpeakerSound),
    row("DSSWTCHN", Sound), row("DPSWTCHX", PcSpeakerSound), row("DSSWTCHX", Sound),
    row("DPPLPAIN", PcSpeakerSound), row("DSPLPAIN", Sound), row("DPDMPAIN", PcSpeakerSound),
    row("DSDMPAIN", Sound), row("DPPOPAIN", PcSpeakerSound), row("DSPOPAIN", Sound),
    row("DPSLOP", PcSpeakerSound), row("DSSLOP", Sound), row("DPITEMUP", PcSpeakerSound),
    row("DSITEMUP", Sound), row("DPWPNUP", PcSpeakerSound), row("DSWPNUP", Sound),
    row("DPOOF", PcSpeakerSound), row("DSOOF", Sound), row("DPTELEPT", PcSpeakerSound),
    row("DSTELEPT", Sound), row("DPPOSIT1", PcSpeakerSound), row("DSPOSIT1", Sound),
    row("DPPOSIT2", PcSpeakerSound), row("DSPOSIT2", Sound), row("DPPOSIT3", PcSpeakerSound),
    row("DSPOSIT3", Sound), row("DPBGSIT1", PcSpeakerSound), row("DSBGSIT1", Sound),
    row("DPBGSIT2", PcSpeakerSound), row("DSBGSIT2", Sound), row("DPSGTSIT", PcSpeakerSound),
    row("DSSGTSIT", Sound), row("DPBRSSIT", PcSpeakerSound), row("DSBRSSIT", Sound),
    row("DPSGTATK", PcSpeakerSound), row("DSSGTATK", Sound), row("DPCLAW", PcSpeakerSound),
    row("DSCLAW", Sound), row("DPPLDETH", PcSpeakerSound), row("DSPLDETH", Sound),
    row("DPPODTH1", PcSpeakerSound), row("DSPODTH1", Sound), row("DPPODTH2", PcSpeakerSound),
    row("DSPODTH2", Sound), row("DPPODTH3", PcSpeakerSound), row("DSPODTH3", Sound),
    row("DPBGDTH1", PcSpeakerSound), row("DSBGDTH1", Sound), row("DPBGDTH2", PcSpeakerSound),
    row("DSBGDTH2", Sound), row("DPSGTDTH", PcSpeakerSound), row("DSSGTDTH", Sound),
    row("DPBRSDTH", PcSpeakerSound), row("DSBRSDTH", Sound), row("DPPOSACT", PcSpeakerSound),
    row("DSPOSACT", Sound), row("DPBGACT", PcSpeakerSound), row("DSBGACT", Sound),
    row("DPDMACT", PcSpeakerSound), row("DSDMACT", Sound), row("DPNOWAY", PcSpeakerSound),
    row("DSNOWAY", Sound), row("DPBAREXP", PcSpeakerSound), row("DSBAREXP", Sound),
    row("DPPUNCH", PcSpeakerSound), row("DSPUNCH", Sound),
    // Music of episodes 2 and 3.
    row("D_E2M1", Music), row("D_E2M2", Music), row("D_E2M3", Music), row("D_E2M4", Music),
    row("D_E2M5", Music), row("D_E2M6", Music), row("D_E2M7", Music), row("D_E2M8", Music),
    row("D_E2M9", Music), row("D_E3M1", Music), row("D_E3M2", Music), row("D_E3M3", Music),
    row("D_E3M4", Music), row("D_E3M5", Music), row("D_E3M6", Music), row("D_E3M7", Music),
    row("D_E3M8", Music), row("D_E3M9", Music), row("D_BUNNY", Music),
    // More sound effect pairs.
    row("DPPLASMA", PcSpeakerSound), row("DSPLASMA", Sound), row("DPBFG", PcSpeakerSound),
    row("DSBFG", Sound), row("DPCACSIT", PcSpeakerSound), row("DSCACSIT", Sound),
    row("DPCYBSIT", PcSpeakerSound), row("DSCYBSIT", Sound), row("DPSPISIT", PcSpeakerSound),
    row("DSSPISIT", Sound), row("DPSKLATK", PcSpeakerSound), row("DSSKLATK", Sound),
    row("DPCACDTH", PcSpeakerSound), row("DSCACDTH", Sound), row("DPSKLDTH", PcSpeakerSound),
    row("DSSKLDTH", Sound), row("DPCYBDTH", PcSpeakerSound), row("DSCYBDTH", Sound),
    row("DPSPIDTH", PcSpeakerSound), row("DSSPIDTH", Sound), row("DPHOOF", PcSpeakerSound),
    row("DSHOOF", Sound), row("DPMETAL", PcSpeakerSound), row("DSMETAL", Sound),
    // Full-screen pictures.
    row("HELP1", Picture), row("HELP2", Picture), row("CREDIT", Picture), row("VICTORY2", Picture),
    row("TITLEPIC", Picture),
    // The finale pictures carry no kind, so a dump reports them as not known, in raw bytes.
    row("PFUB1", NotKnown), row("PFUB2", NotKnown),
    // Status bar, menu and intermission pictures.
    row("END0", Picture), row("END1", Picture), row("END2", Picture), row("END3", Picture),
    row("END4", Picture), row("END5", Picture), row("END6", Picture), row("AMMNUM0", Picture),
    row("AMMNUM1", Picture), row("AMMNUM2", Picture), row("AMMNUM3", Picture),
    row("AMMNUM4", Picture), row("AMMNUM5", Picture), row("AMMNUM6", Picture),
    row("AMMNUM7", Picture), row("AMMNUM8", Picture), row("AMMNUM9", Picture),
    row("STBAR", Picture), row("STGNUM0", Picture), row("STGNUM1", Picture),
    row("STGNUM2", Picture), row("STGNUM3", Picture), row("STGNUM4", Picture),
    row("STGNUM5", Picture), row("STGNUM6", Picture), row("STGNUM7", Picture),
    row("STGNUM8", Picture), row("STGNUM9", Picture), row("STTNUM0", Picture),
    row("STTNUM1", Picture), row("STTNUM2", Picture), row("STTNUM3", Picture),
    row("STTNUM4", Picture), row("STTNUM5", Picture), row("STTNUM6", Picture),
    row("STTNUM7", Picture), row("STTNUM8", Picture), row("STTNUM9", Picture),
    row("STTPRCNT", Picture), row("STYSNUM0", Picture), row("STYSNUM1", Picture),
    row("STYSNUM2", Picture), row("STYSNUM3", Picture), row("STYSNUM4", Picture),
    row("STYSNUM5", Picture), row("STYSNUM6", Picture), row("STYSNUM7", Picture),
    row("STYSNUM8", Picture), row("STYSNUM9", Picture), row("STKEYS0", Picture),
    row("STKEYS1", Picture), row("STKEYS2", Picture), row("STKEYS3", Picture),
    row("STKEYS4", Picture), row("STKEYS5", Picture), row("STDISK", Picture),
    row("STARMS", Picture), row("STCFN033", Picture), row("STCFN034", Picture),
    row("STCFN035", Picture), row("STCFN036", Picture), row("STCFN037", Picture),
    row("STCFN038", Picture), row("STCFN039", Picture), row("STCFN040", Picture),
    row("STCFN041", Picture), row("STCFN042", Picture), row("STCFN043", Picture),
    row("STCFN044", Picture), row("STCFN045", Picture), row("STCFN046", Picture),
    row("STCFN047", Picture), row("STCFN048", Picture), row("STCFN049", Picture),
    row("STCFN050", Picture), row("STCFN051", Picture), row("STCFN052", Picture),
    row("STCFN053", Picture), row("STCFN054", Picture), row("STCFN055", Picture),
    row("STCFN056", Picture), row("STCFN057", Picture), row("STCFN058", Picture),
    row("STCFN059", Picture), row("STCFN060", Picture), row("STCFN061", Picture),
    row("STCFN062", Picture), row("STCFN063", Picture), row("STCFN064", Picture),
    row("STCFN065", Picture), row("STCFN066", Picture), row("STCFN067", Picture),
    row("STCFN068", Picture), row("STCFN069", Picture), row("STCFN070", Picture),
    row("STCFN071", Picture), row("STCFN072", Picture), row("STCFN073", Picture),
    row("STCFN074", Picture), row("STCFN075", Picture), row("STCFN076", Picture),
    row("STCFN077", Picture), row("STCFN078", Picture), row("STCFN079", Picture),
    row("STCFN080", Picture), row("STCFN081", Picture), row("STCFN082", Picture),
    row("STCFN083", Picture), row("STCFN084", Picture), row("STCFN085", Picture),
    row("STCFN086", Picture), row("STCFN087", Picture), row("STCFN088", Picture),
    row("STCFN089", Picture), row("STCFN090", Picture), row("STCFN091", Picture),
    row("STCFN092", Picture), row("STCFN093", Picture), row("STCFN094", Picture),
    row("STCFN095", Picture), row("STCFN121", Picture), row("STFB1", Picture),
    row("STFB0", Picture), row("STFB2", Picture), row("STFB3", Picture), row("STPB1", Picture),
    row("STPB0", Picture), row("STPB2", Picture), row("STPB3", Picture), row("STFST01", Picture),
    row("STFST00", Picture), row("STFST02", Picture), row("STFTL00", Picture),
    row("STFTR00", Picture), row("STFOUCH0", Picture), row("STFEVL0", Picture),
    row("STFKILL0", Picture), row("STFST11", Picture), row("STFST10", Picture),
    row("STFST12", Picture), row("STFTL10", Picture), row("STFTR10", Picture),
    row("STFOUCH1", Picture), row("STFEVL1", Picture), row("STFKILL1", Picture),
    row("STFST21", Picture), row("STFST20", Picture), row("STFST22", Picture),
    row("STFTL20", Picture), row("STFTR20", Picture), row("STFOUCH2", Picture),
    row("STFEVL2", Picture), row("STFKILL2", Picture), row("STFST31", Picture),
    row("STFST30", Picture), row("STFST32", Picture), row("STFTL30", Picture),
    row("STFTR30", Picture), row("STFOUCH3", Picture), row("STFEVL3", Picture),
    row("STFKILL3", Picture), row("STFST41", Picture), row("STFST40", Picture),
    row("STFST42", Picture), row("STFTL40", Picture), row("STFTR40", Picture),
    row("STFOUCH4", Picture), row("STFEVL4", Picture), row("STFKILL4", Picture),
    row("STFGOD0", Picture), row("STFDEAD0", Picture), row("M_DOOM", Picture),
    row("M_RDTHIS", Picture), row("M_OPTION", Picture), row("M_QUITG", Picture),
    row("M_NGAME", Picture), row("M_SKULL1", Picture), row("M_SKULL2", Picture),
    row("M_THERMO", Picture), row("M_THERMR", Picture), row("M_THERMM", Picture),
    row("M_THERML", Picture), row("M_ENDGAM", Picture), row("M_PAUSE", Picture),
    row("M_MESSG", Picture), row("M_MSGON", Picture), row("M_MSGOFF", Picture),
    row("M_EPISOD", Picture), row("M_EPI1", Picture), row("M_EPI2", Picture),
    row("M_EPI3", Picture), row("M_HURT", Picture), row("M_JKILL", Picture),
    row("M_ROUGH", Picture), row("M_SKILL", Picture), row("M_NEWG", Picture),
    row("M_ULTRA", Picture), row("M_NMARE", Picture), row("M_SVOL", Picture),
    row("M_OPTTTL", Picture), row("M_SAVEG", Picture), row("M_LOADG", Picture),
    row("M_DISP", Picture), row("M_MSENS", Picture), row("M_GDHIGH", Picture),
    row("M_GDLOW", Picture), row("M_DETAIL", Picture), row("M_DISOPT", Picture),
    row("M_SCRNSZ", Picture), row("M_SGTTL", Picture), row("M_LGTTL", Picture),
    row("M_SFXVOL", Picture), row("M_MUSVOL", Picture), row("M_LSLEFT", Picture),
    row("M_LSCNTR", Picture), row("M_LSRGHT", Picture), row("BRDR_TL", Picture),
    row("BRDR_T", Picture), row("BRDR_TR", Picture), row("BRDR_L", Picture), row("BRDR_R", Picture),
    row("BRDR_BL", Picture), row("BRDR_B", Picture), row("BRDR_BR", Picture),
    row("WIMAP0", Picture), row("WIA00900", Picture), row("WIA00901", Picture),
    row("WIA00902", Picture), row("WIA00800", Picture), row("WIA00801", Picture),
    row("WIA00802", Picture), row("WIA00700", Picture), row("WIA00701", Picture),
    row("WIA00702", Picture), row("WIA00600", Picture), row("WIA00601", Picture),
    row("WIA00602", Picture), row("WIA00500", Picture), row("WIA00501", Picture),
    row("WIA00502", Picture), row("WIA00400", Picture), row("WIA00401", Picture),
    row("WIA00402", Picture), row("WIA00300", Picture), row("WIA00301", Picture),
    row("WIA00302", Picture), row("WIA00200", Picture), row("WIA00201", Picture),
    row("WIA00202", Picture), row("WIA00100", Picture), row("WIA00101", Picture),
    row("WIA00102", Picture), row("WIA00000", Picture), row("WIA00001", Picture),
    row("WIA00002", Picture), row("WIURH0", Picture), row("WIURH1", Picture),
    row("WISPLAT", Picture), row("WIMAP1", Picture), row("WIA10000", Picture),
    row("WIA10100", Picture), row("WIA10200", Picture), row("WIA10300", Picture),
    row("WIA10400", Picture), row("WIA10500", Picture), row("WIA10600", Picture),
    row("WIA10700", Picture), row("WIA10701", Picture), row("WIA10702", Picture),
    row("WIMAP2", Picture), row("WIA20000", Picture), row("WIA20001", Picture),
    row("WIA20002", Picture), row("WIA20100", Picture), row("WIA20101", Picture),
    row("WIA20102", Picture), row("WIA20200", Picture), row("WIA20201", Picture),
    row("WIA20202", Picture), row("WIA20300", Picture), row("WIA20301", Picture),
    row("WIA20302", Picture), row("WIA20400", Picture), row("WIA20401", Picture),
    row("WIA20402", Picture), row("WIA20500", Picture), row("WIA20501", Picture),
    row("WIA20502", Picture), row("WIOSTK", Picture), row("WIOSTI", Picture), row("WIF", Picture),
    row("WIMSTT", Picture), row("WIOSTS", Picture), row("WIOSTF", Picture), row("WITIME", Picture),
    row("WIPAR", Picture), row("WIMSTAR", Picture), row("WIPCNT", Picture), row("WINUM0", Picture),
    row("WINUM1", Picture), row("WINUM2", Picture), row("WINUM3", Picture), row("WINUM4", Picture),
    row("WINUM5", Picture), row("WINUM6", Picture), row("WINUM7", Picture), row("WINUM8", Picture),
    row("WINUM9", Picture), row("WICOLON", Picture), row("WISUCKS", Picture),
    row("WIFRGS", Picture), row("WILV00", Picture), row("WILV01", Picture), row("WILV02", Picture),
    row("WILV03", Picture), row("WILV04", Picture), row("WILV05", Picture), row("WILV06", Picture),
    row("WILV07", Picture), row("WILV08", Picture), row("WILV11", Picture), row("WILV12", Picture),
    row("WILV14", Picture), row("WILV15", Picture), row("WILV16", Picture), row("WILV17", Picture),
    row("WILV18", Picture), row("WILV20", Picture), row("WILV21", Picture), row("WILV22", Picture),
    row("WILV23", Picture), row("WILV24", Picture), row("WILV25", Picture), row("WILV26", Picture),
    row("WILV27", Picture), row("WILV28", Picture), row("WILV13", Picture), row("WILV10", Picture),
    row("WIP1", Picture), row("WIP2", Picture), row("WIP3", Picture), row("WIP4", Picture),
    row("WIBP1", Picture), row("WIBP2", Picture), row("WIBP3", Picture), row("WIBP4", Picture),
    row("WIKILRS", Picture), row("WIVCTMS", Picture), row("WISCRT2", Picture),
    row("WIENTER", Picture),
    // Sprites.
    row("S_START", SpritesStart), row("CHGGA0", Picture), row("CHGGB0", Picture),
    row("CHGFA0", Picture), row("CHGFB0", Picture), row("SAWGA0", Picture), row("SAWGB0", Picture),
    row("SAWGC0", Picture), row("SAWGD0", Picture), row("PISGA0", Picture), row("PISGB0", Picture),
    row("PISGC0", Picture), row("PISGD0", Picture), row("PISGE0", Picture), row("PISFA0", Picture),
    row("PBULA0", Picture), row("PBULB0", Picture), row("PSHEA0", Picture), row("PSHEB0", Picture),
    row("BAL1A0", Picture), row("BAL1B0", Picture), row("BAL1C0", Picture), row("BAL1D0", Picture),
    row("BAL1E0", Picture), row("PUFFA0", Picture), row("PUFFB0", Picture), row("PUFFC0", Picture),
    row("PUFFD0", Picture), row("BLUDA0", Picture), row("BLUDB0", Picture), row("BLUDC0", Picture),
    row("BAL2A0", Picture), row("BAL2B0", Picture), row("BAL2C0", Picture), row("BAL2D0", Picture),
    row("BAL2E0", Picture), row("BAL3A0", Picture), row("BAL3B0", Picture), row("BAL3C0", Picture),
    row("BAL3D0", Picture), row("BAL3E0", Picture), row("BAL4A0", Picture), row("BAL4B0", Picture),
    row("BAL4C0", Picture), row("BAL4D0", Picture), row("BAL4E0", Picture), row("BAL5A0", Picture),
    row("BAL5B0", Picture), row("BAL6A0", Picture), row("BAL6B0", Picture), row("MISLB0", Picture),
    row("MISLC0", Picture), row("MISLD0", Picture), row("TFOGA0", Picture), row("TFOGB0", Picture),
    row("TFOGC0", Picture), row("TFOGD0", Picture), row("TFOGE0", Picture), row("TFOGF0", Picture),
    row("TFOGG0", Picture), row("TFOGH0", Picture), row("TFOGI0", Picture), row("TFOGJ0", Picture),
    row("PUNGA0", Picture), row("PUNGB0", Picture), row("PUNGC0", Picture), row("PUNGD0", Picture),
    row("MISGA0", Picture), row("MISGB0", Picture), row("MISFA0", Picture), row("MISFB0", Picture),
    row("MISFC0", Picture), row("MISFD0", Picture), row("MISLA1", Picture),
    row("MISLA8A2", Picture), row("MISLA7A3", Picture), row("MISLA6A4", Picture),
    row("MISLA5", Picture), row("SHTGA0", Picture), row("SHTGB0", Picture), row("SHTGC0", Picture),
    row("SHTGD0", Picture), row("SHTFA0", Picture), row("SHTFB0", Picture), row("PLSGA0", Picture),
    row("PLSGB0", Picture), row("PLSFA0", Picture), row("PLSFB0", Picture), row("PLSSA0", Picture),
    row("PLSSB0", Picture), row("PLSEA0", Picture), row("PLSEB0", Picture), row("PLSEC0", Picture),
    row("PLSED0", Picture), row("PLSEE0", Picture), row("BFGGA0", Picture), row("BFGGB0", Picture),
    row("BFGGC0", Picture), row("BFGFA0", Picture), row("BFGFB0", Picture), row("BFS1A0", Picture),
    row("BFS1B0", Picture), row("BFE1A0", Picture), row("BFE1B0", Picture), row("BFE1C0", Picture),
    row("BFE1D0", Picture), row("BFE1E0", Picture), row("BFE1F0", Picture), row("BFE2A0", Picture),
    row("BFE2B0", Picture), row("BFE2C0", Picture), row("BFE2D0", Picture), row("SARGA1", Picture),
    row("SARGA2A8", Picture), row("SARGA3A7", Picture), row("SARGA4A6", Picture),
    row("SARGA5", Picture), row("SARGB1", Picture), row("SARGB2B8", Picture),
    row("SARGB3B7", Picture), row("SARGB4B6", Picture), row("SARGB5", Picture),
    row("SARGC1", Picture), row("SARGC2C8", Picture), row("SARGC3C7", Picture),
    row("SARGC4C6", Picture), row("SARGC5", Picture), row("SARGD1", Picture),
    row("SARGD2D8", Picture), row("SARGD3D7", Picture), row("SARGD4D6", Picture),
    row("SARGD5", Picture), row("SARGE1", Picture), row("SARGE2", Picture), row("SARGE3", Picture),
    row("SARGE4", Picture), row("SARGE5", Picture), row("SARGE6", Picture), row("SARGE7", Picture),
    row("SARGE8", Picture), row("SARGF1", Picture), row("SARGF2", Picture), row("SARGF3", Picture),
    row("SARGF4", Picture), row("SARGF5", Picture), row("SARGF6", Picture), row("SARGF7", Picture),
    row("SARGF8", Picture), row("SARGG1", Picture), row("SARGG2", Picture), row("SARGG3", Picture),
    row("SARGG4", Picture), row("SARGG5", Picture), row("SARGG6", Picture), row("SARGG7", Picture),
    row("SARGG8", Picture), row("SARGH1", Picture), row("SARGH2", Picture), row("SARGH3", Picture),
    row("SARGH4", Picture), row("SARGH5", Picture), row("SARGH6", Picture), row("SARGH7", Picture),
    row("SARGH8", Picture), row("SARGI0", Picture), row("SARGJ0", Picture), row("SARGK0", Picture),
    row("SARGL0", Picture), row("SARGM0", Picture), row("SARGN0", Picture), row("TROOA1", Picture),
    row("TROOA2A8", Picture), row("TROOA3A7", Picture), row("TROOA4A6", Picture),
    row("TROOA5", Picture), row("TROOB1", Picture), row("TROOB2B8", Picture),
    row("TROOB3B7", Picture), row("TROOB4B6", Picture), row("TROOB5", Picture),
    row("TROOC1", Picture), row("TROOC2C8", Picture), row("TROOC3C7", Picture),
    row("TROOC4C6", Picture), row("TROOC5", Picture), row("TROOD1", Picture),
    row("TROOD2D8", Picture), row("TROOD3D7", Picture), row("TROOD4D6", Picture),
    row("TROOD5", Picture), row("TROOE1", Picture), row("TROOE2E8", Picture),
    row("TROOE3E7", Picture), row("TROOE4E6", Picture), row("TROOE5", Picture),
    row("TROOF1", Picture), row("TROOF2F8", Picture), row("TROOF3F7", Picture),
    row("TROOF4F6", Picture), row("TROOF5", Picture), row("TROOG1", Picture),
    row("TROOG2G8", Picture), row("TROOG3G7", Picture), row("TROOG4G6", Picture),
    row("TROOG5", Picture), row("TROOH1", Picture), row("TROOH2H8", Picture),
    row("TROOH3H7", Picture), row("TROOH4H6", Picture), row("TROOH5", Picture),
    row("TROOI0", Picture), row("TROOJ0", Picture), row("TROOK0", Picture), row("TROOL0", Picture),
    row("TROOM0", Picture), row("TROON0", Picture), row("TROOO0", Picture), row("TROOP0", Picture),
    row("TROOQ0", Picture), row("TROOR0", Picture), row("TROOS0", Picture), row("TROOT0", Picture),
    row("TROOU0", Picture), row("BOSSA1", Picture), row("BOSSA2A8", Picture),
    row("BOSSA3A7", Picture), row("BOSSA4A6", Picture), row("BOSSA5", Picture),
    row("BOSSB1", Picture), row("BOSSB2B8", Picture), row("BOSSB3B7", Picture),
    row("BOSSB4B6", Picture), row("BOSSB5", Picture), row("BOSSC1", Picture),
    row("BOSSC2C8", Picture), row("BOSSC3C7", Picture), row("BOSSC4C6", Picture),
    row("BOSSC5", Picture), row("BOSSD1", Picture), row("BOSSD2D8", Picture),
    row("BOSSD3D7", Picture), row("BOSSD4D6", Picture), row("BOSSD5", Picture),
    row("BOSSE1", Picture), row("BOSSE2", Picture), row("BOSSE3", Picture), row("BOSSE4", Picture),
    row("BOSSE5", Picture), row("BOSSE6", Picture), row("BOSSE7", Picture), row("BOSSE8", Picture),
    row("BOSSF1", Picture), row("BOSSF2", Picture), row("BOSSF3", Picture), row("BOSSF4", Picture),
    row("BOSSF5", Picture), row("BOSSF6", Picture), row("BOSSF7", Picture), row("BOSSF8", Picture),
    row("BOSSG1", Picture), row("BOSSG2", Picture), row("BOSSG3", Picture), row("BOSSG4", Picture),
    row("BOSSG5", Picture), row("BOSSG6", Picture), row("BOSSG7", Picture), row("BOSSG8", Picture),
    row("BOSSH1", Picture), row("BOSSH2", Picture), row("BOSSH3", Picture), row("BOSSH4", Picture),
    row("BOSSH5", Picture), row("BOSSH6", Picture), row("BOSSH7", Picture), row("BOSSH8", Picture),
    row("BOSSI0", Picture), row("BOSSJ0", Picture), row("BOSSK0", Picture), row("BOSSL0", Picture),
    row("BOSSM0", Picture), row("BOSSN0", Picture), row("BOSSO0", Picture),
    row("BAL7A1A5", Picture), row("BAL7A2A8", Picture), row("BAL7A3A7", Picture),
    row("BAL7A4A6", Picture), row("BAL7B1B5", Picture), row("BAL7B2B8", Picture),
    row("BAL7B3B7", Picture), row("BAL7B4B6", Picture), row("BAL7C0", Picture),
    row("BAL7D0", Picture), row("BAL7E0", Picture), row("PLAYA1", Picture),
    row("PLAYA2A8", Picture), row("PLAYA3A7", Picture), row("PLAYA4A6", Picture),
    row("PLAYA5", Picture), row("PLAYB1", Picture), row("PLAYB2B8", Picture),
    row("PLAYB3B7", Picture), row("PLAYB4B6", Picture), row("PLAYB5", Picture),
    row("PLAYC1", Picture), row("PLAYC2C8", Picture), row("PLAYC3C7", Picture),
    row("PLAYC4C6", Picture), row("PLAYC5", Picture), row("PLAYD1", Picture),
    row("PLAYD2D8", Picture), row("PLAYD3D7", Picture), row("PLAYD4D6", Picture),
    row("PLAYD5", Picture), row("PLAYE1", Picture), row("PLAYE2E8", Picture),
    row("PLAYE3E7", Picture), row("PLAYE4E6", Picture), row("PLAYE5", Picture),
    row("PLAYF1", Picture), row("PLAYF2F8", Picture), row("PLAYF3F7", Picture),
    row("PLAYF4F6", Picture), row("PLAYF5", Picture), row("PLAYG1", Picture),
    row("PLAYG2G8", Picture), row("PLAYG3G7", Picture), row("PLAYG4G6", Picture),
    row("PLAYG5", Picture), row("PLAYH0", Picture), row("PLAYI0", Picture), row("PLAYJ0", Picture),
    row("PLAYK0", Picture), row("PLAYL0", Picture), row("PLAYM0", Picture), row("PLAYN0", Picture),
    row("PLAYO0", Picture), row("PLAYP0", Picture), row("PLAYQ0", Picture), row("PLAYR0", Picture),
    row("PLAYS0", Picture), row("PLAYT0", Picture), row("PLAYU0", Picture), row("PLAYV0", Picture),
    row("PLAYW0", Picture), row("POSSA1", Picture), row("POSSA2A8", Picture),
    row("POSSA3A7", Picture), row("POSSA4A6", Picture), row("POSSA5", Picture),
    row("POSSB1", Picture), row("POSSB2B8", Picture), row("POSSB3B7", Picture),
    row("POSSB4B6", Picture), row("POSSB5", Picture), row("POSSC1", Picture),
    row("POSSC2C8", Picture), row("POSSC3C7", Picture), row("POSSC4C6", Picture),
    row("POSSC5", Picture), row("POSSD1", Picture), row("POSSD2D8", Picture),
    row("POSSD3D7", Picture), row("POSSD4D6", Picture), row("POSSD5", Picture),
    row("POSSE1", Picture), row("POSSE2E8", Picture), row("POSSE3E7", Picture),
    row("POSSE4E6", Picture), row("POSSE5", Picture), row("POSSF1", Picture),
    row("POSSF2F8", Picture), row("POSSF3F7", Picture), row("POSSF4F6", Picture),
    row("POSSF5", Picture), row("POSSG1", Picture), row("POSSG2G8", Picture),
    row("POSSG3G7", Picture), row("POSSG4G6", Picture), row("POSSG5", Picture),
    row("POSSH0", Picture), row("POSSI0", Picture), row("POSSJ0", Picture), row("POSSK0", Picture),
    row("POSSL0", Picture), row("POSSM0", Picture), row("POSSN0", Picture), row("POSSO0", Picture),
    row("POSSP0", Picture), row("POSSQ0", Picture), row("POSSR0", Picture), row("POSSS0", Picture),
    row("POSST0", Picture), row("POSSU0", Picture), row("SPOSA1", Picture),
    row("SPOSA2A8", Picture), row("SPOSA3A7", Picture), row("SPOSA4A6", Picture),
    row("SPOSA5", Picture), row("SPOSB1", Picture), row("SPOSB2B8", Picture),
    row("SPOSB3B7", Picture), row("SPOSB4B6", Picture), row("SPOSB5", Picture),
    row("SPOSC1", Picture), row("SPOSC2C8", Picture), row("SPOSC3C7", Picture),
    row("SPOSC4C6", Picture), row("SPOSC5", Picture), row("SPOSD1", Picture),
    row("SPOSD2D8", Picture), row("SPOSD3D7", Picture), row("SPOSD4D6", Picture),
    row("SPOSD5", Picture), row("SPOSE1", Picture), row("SPOSE2E8", Picture),
    row("SPOSE3E7", Picture), row("SPOSE4E6", Picture), row("SPOSE5", Picture),
    row("SPOSF1", Picture), row("SPOSF2F8", Picture), row("SPOSF3F7", Picture),
    row("SPOSF4F6", Picture), row("SPOSF5", Picture), row("SPOSG1", Picture),
    row("SPOSG2G8", Picture), row("SPOSG3G7", Picture), row("SPOSG4G6", Picture),
    row("SPOSG5", Picture), row("SPOSH0", Picture), row("SPOSI0", Picture), row("SPOSJ0", Picture),
    row("SPOSK0", Picture), row("SPOSL0", Picture), row("SPOSM0", Picture), row("SPOSN0", Picture),
    row("SPOSO0", Picture), row("SPOSP0", Picture), row("SPOSQ0", Picture), row("SPOSR0", Picture),
    row("SPOSS0", Picture), row("SPOST0", Picture), row("SPOSU0", Picture), row("SKULA1", Picture),
    row("SKULA8A2", Picture), row("SKULA7A3", Picture), row("SKULA6A4", Picture),
    row("SKULA5", Picture), row("SKULB1", Picture), row("SKULB8B2", Picture),
    row("SKULB7B3", Picture), row("SKULB6B4", Picture), row("SKULB5", Picture),
    row("SKULC1", Picture), row("SKULC8C2", Picture), row("SKULC7C3", Picture),
    row("SKULC6C4", Picture), row("SKULC5", Picture), row("SKULD1", Picture),
    row("SKULD8D2", Picture), row("SKULD7D3", Picture), row("SKULD6D4", Picture),
    row("SKULD5", Picture), row("SKULE1", Picture), row("SKULE8E2", Picture),
    row("SKULE7E3", Picture), row("SKULE6E4", Picture), row("SKULE5", Picture),
    row("SKULF0", Picture), row("SKULG0", Picture), row("SKULH0", Picture), row("SKULI0", Picture),
    row("SKULJ0", Picture), row("SKULK0", Picture), row("HEADA1", Picture),
    row("HEADA2A8", Picture), row("HEADA3A7", Picture), row("HEADA4A6", Picture),
    row("HEADA5", Picture), row("HEADB1", Picture), row("HEADC1", Picture), row("HEADD1", Picture),
    row("HEADB2B8", Picture), row("HEADC2C8", Picture), row("HEADD2D8", Picture),
    row("HEADB3B7", Picture), row("HEADC3C7", Picture), row("HEADD3D7", Picture),
    row("HEADB4B6", Picture), row("HEADC4C6", Picture), row("HEADD4D6", Picture),
    row("HEADB5", Picture), row("HEADC5", Picture), row("HEADD5", Picture), row("HEADE1", Picture),
    row("HEADF1", Picture), row("HEADG0", Picture), row("HEADE2E8", Picture),
    row("HEADF2F8", Picture), row("HEADE3E7", Picture), row("HEADF3F7", Picture),
    row("HEADE4E6", Picture), row("HEADF4F6", Picture), row("HEADE5", Picture),
    row("HEADF5", Picture), row("HEADH0", Picture), row("HEADI0", Picture), row("HEADJ0", Picture),
    row("HEADK0", Picture), row("HEADL0", Picture), row("CYBRA1", Picture), row("CYBRA2", Picture),
    row("CYBRA3", Picture), row("CYBRA4", Picture), row("CYBRA5", Picture), row("CYBRA6", Picture),
    row("CYBRA7", Picture), row("CYBRA8", Picture), row("CYBRB1", Picture), row("CYBRB2", Picture),
    row("CYBRB3", Picture), row("CYBRB4", Picture), row("CYBRB5", Picture), row("CYBRB6", Picture),
    row("CYBRB7", Picture), row("CYBRB8", Picture), row("CYBRC1", Picture), row("CYBRC2", Picture),
    row("CYBRC3", Picture), row("CYBRC4", Picture), row("CYBRC5", Picture), row("CYBRC6", Picture),
    row("CYBRC7", Picture), row("CYBRC8", Picture), row("CYBRD1", Picture), row("CYBRD2", Picture),
    row("CYBRD3", Picture), row("CYBRD4", Picture), row("CYBRD5", Picture), row("CYBRD6", Picture),
    row("CYBRD7", Picture), row("CYBRD8", Picture), row("CYBRE1", Picture), row("CYBRE2", Picture),
    row("CYBRE3", Picture), row("CYBRE4", Picture), row("CYBRE5", Picture), row("CYBRE6", Picture),
    row("CYBRE7", Picture), row("CYBRE8", Picture), row("CYBRF1", Picture), row("CYBRF2", Picture),
    row("CYBRF3", Picture), row("CYBRF4", Picture), row("CYBRF5", Picture), row("CYBRF6", Picture),
    row("CYBRF7", Picture), row("CYBRF8", Picture), row("CYBRG1", Picture), row("CYBRG2", Picture),
    row("CYBRG3", Picture), row("CYBRG4", Picture), row("CYBRG5", Picture), row("CYBRG6", Picture),
    row("CYBRG7", Picture), row("CYBRG8", Picture), row("CYBRH0", Picture), row("CYBRI0", Picture),
    row("CYBRJ0", Picture), row("CYBRK0", Picture), row("CYBRL0", Picture), row("CYBRM0", Picture),
    row("CYBRN0", Picture), row("CYBRO0", Picture), row("CYBRP0", Picture),
    row("SPIDA1D1", Picture), row("SPIDA2A8", Picture), row("SPIDA3A7", Picture),
    row("SPIDA4A6", Picture), row("SPIDA5D5", Picture), row("SPIDB1E1", Picture),
    row("SPIDB2B8", Picture), row("SPIDB3B7", Picture), row("SPIDB4B6", Picture),
    row("SPIDB5E5", Picture), row("SPIDC1F1", Picture), row("SPIDC2C8", Picture),
    row("SPIDC3C7", Picture), row("SPIDC4C6", Picture), row("SPIDC5F5", Picture),
    row("SPIDD2D8", Picture), row("SPIDD3D7", Picture), row("SPIDD4D6", Picture),
    row("SPIDE2E8", Picture), row("SPIDE3E7", Picture), row("SPIDE4E6", Picture),
    row("SPIDF2F8", Picture), row("SPIDF3F7", Picture), row("SPIDF4F6", Picture),
    row("SPIDG1", Picture), row("SPIDG2G8", Picture), row("SPIDG3G7", Picture),
    row("SPIDG4G6", Picture), row("SPIDG5", Picture), row("SPIDH1", Picture),
    row("SPIDH2H8", Picture), row("SPIDH3H7", Picture), row("SPIDH4H6", Picture),
    row("SPIDH5", Picture), row("SPIDI1", Picture), row("SPIDI2", Picture), row("SPIDI3", Picture),
    row("SPIDI4", Picture), row("SPIDI5", Picture), row("SPIDI6", Picture), row("SPIDI7", Picture),
    row("SPIDI8", Picture), row("SPIDJ0", Picture), row("SPIDK0", Picture), row("SPIDL0", Picture),
    row("SPIDM0", Picture), row("SPIDN0", Picture), row("SPIDO0", Picture), row("SPIDP0", Picture),
    row("SPIDQ0", Picture), row("SPIDR0", Picture), row("SPIDS0", Picture), row("POL5A0", Picture),
    row("CANDA0", Picture), row("CBRAA0", Picture), row("SHOTA0", Picture), row("MGUNA0", Picture),
    row("LAUNA0", Picture), row("CSAWA0", Picture), row("CLIPA0", Picture), row("SHELA0", Picture),
    row("ROCKA0", Picture), row("STIMA0", Picture), row("MEDIA0", Picture), row("ARM1A0", Picture),
    row("ARM1B0", Picture), row("ARM2A0", Picture), row("ARM2B0", Picture), row("BAR1A0", Picture),
    row("BAR1B0", Picture), row("COLUA0", Picture), row("BPAKA0", Picture), row("BROKA0", Picture),
    row("AMMOA0", Picture), row("SBOXA0", Picture), row("ELECA0", Picture), row("BKEYA0", Picture),
    row("BKEYB0", Picture), row("YKEYA0", Picture), row("YKEYB0", Picture), row("RKEYA0", Picture),
    row("RKEYB0", Picture), row("SUITA0", Picture), row("PVISA0", Picture), row("PVISB0", Picture),
    row("BEXPA0", Picture), row("BEXPB0", Picture), row("BEXPC0", Picture), row("BEXPD0", Picture),
    row("BEXPE0", Picture), row("PMAPA0", Picture), row("PMAPB0", Picture), row("PMAPC0", Picture),
    row("PMAPD0", Picture), row("PINSA0", Picture), row("PINSB0", Picture), row("PINSC0", Picture),
    row("PINSD0", Picture), row("BON1A0", Picture), row("BON1B0", Picture), row("BON1C0", Picture),
    row("BON1D0", Picture), row("SOULA0", Picture), row("SOULB0", Picture), row("SOULC0", Picture),
    row("SOULD0", Picture), row("BON2A0", Picture), row("BON2B0", Picture), row("BON2C0", Picture),
    row("BON2D0", Picture), row("TREDA0", Picture), row("TREDB0", Picture), row("TREDC0", Picture),
    row("TREDD0", Picture), row("POL1A0", Picture), row("POL2A0", Picture), row("POL3A0", Picture),
    row("POL3B0", Picture), row("POL4A0", Picture), row("POL6A0", Picture), row("POL6B0", Picture),
    row("COL1A0", Picture), row("COL2A0", Picture), row("COL3A0", Picture), row("COL4A0", Picture),
    row("COL5A0", Picture), row("COL5B0", Picture), row("FSKUA0", Picture), row("FSKUB0", Picture),
    row("FSKUC0", Picture), row("COL6A0", Picture), row("CEYEA0", Picture), row("CEYEB0", Picture),
    row("CEYEC0", Picture), row("TRE1A0", Picture), row("SMITA0", Picture), row("SMT2A0", Picture),
    row("BSKUA0", Picture), row("BSKUB0", Picture), row("RSKUA0", Picture), row("RSKUB0", Picture),
    row("YSKUA0", Picture), row("YSKUB0", Picture), row("TRE2A0", Picture), row("PLASA0", Picture),
    row("BFUGA0", Picture), row("CELLA0", Picture), row("PSTRA0", Picture), row("CELPA0", Picture),
    row("GOR1A0", Picture), row("GOR1B0", Picture), row("GOR1C0", Picture), row("GOR2A0", Picture),
    row("GOR3A0", Picture), row("GOR4A0", Picture), row("GOR5A0", Picture), row("TGRNA0", Picture),
    row("TGRNB0", Picture), row("TGRNC0", Picture), row("TGRND0", Picture), row("TBLUA0", Picture),
    row("TBLUB0", Picture), row("TBLUC0", Picture), row("TBLUD0", Picture), row("SMRTA0", Picture),
    row("SMRTB0", Picture), row("SMRTC0", Picture), row("SMRTD0", Picture), row("SMBTA0", Picture),
    row("SMBTB0", Picture), row("SMBTC0", Picture), row("SMBTD0", Picture), row("SMGTA0", Picture),
    row("SMGTB0", Picture), row("SMGTC0", Picture), row("SMGTD0", Picture), row("PINVA0", Picture),
    row("PINVB0", Picture), row("PINVC0", Picture), row("PINVD0", Picture),
    // Wall patches, first set.
    row("S_END", SpritesEnd), row("P_START", PatchesStart), row("P1_START", Patches1Start),
    row("WALL00_1", Picture), row("WALL00_2", Picture), row("WALL00_3", Picture),
    row("WALL00_5", Picture), row("WALL00_6", Picture), row("WALL00_7", Picture),
    row("WALL00_8", Picture), row("WALL01_1", Picture), row("WALL01_2", Picture),
    row("WALL01_3", Picture), row("WALL01_4", Picture), row("WALL01_5", Picture),
    row("WALL01_6", Picture), row("WALL01_7", Picture), row("WALL01_8", Picture),
    row("WALL01_9", Picture), row("WALL01_A", Picture), row("WALL01_B", Picture),
    row("WALL01_C", Picture), row("WALL02_1", Picture), row("WALL02_2", Picture),
    row("WALL02_3", Picture), row("WALL03_1", Picture), row("WALL03_4", Picture),
    row("WALL03_7", Picture), row("WALL04_2", Picture), row("WALL04_3", Picture),
    row("WALL04_4", Picture), row("WALL04_5", Picture), row("WALL04_7", Picture),
    row("WALL05_2", Picture), row("W13_1", Picture), row("W13_8", Picture), row("W13_A", Picture),
    row("W15_4", Picture), row("W15_5", Picture), row("W17_1", Picture), row("WALL24_1", Picture),
    row("W28_5", Picture), row("W28_6", Picture), row("W28_7", Picture), row("W28_8", Picture),
    row("W31_1", Picture), row("W32_1", Picture), row("W32_4", Picture), row("W33_5", Picture),
    row("W33_7", Picture), row("W33_8", Picture), row("W46_37", Picture), row("W46_38", Picture),
    row("W46_39", Picture), row("WALL57_1", Picture), row("WALL57_2", Picture),
    row("WALL57_3", Picture), row("WALL57_4", Picture), row("WALL62_1", Picture),
    row("WALL62_2", Picture), row("W94_1", Picture), row("W111_2", Picture), row("W111_3", Picture),
    row("W112_1", Picture), row("W112_2", Picture), row("W112_3", Picture), row("W113_1", Picture),
    row("W113_2", Picture), row("W113_3", Picture), row("SW11_1", Picture), row("SW11_2", Picture),
    row("SW11_4", Picture), row("SW11_5", Picture), row("SW12_1", Picture), row("SW12_2", Picture),
    row("SW12_4", Picture), row("SW12_5", Picture), row("SW19_1", Picture), row("SW19_2", Picture),
    row("SW19_3", Picture), row("SW19_4", Picture), row("SW17_4", Picture), row("SW17_5", Picture),
    row("SW17_6", Picture), row("SW18_7", Picture), row("SW18_7", Picture), row("T14_5", Picture),
    row("AG128_1", Picture), row("AG128_2", Picture), row("AGB128_1", Picture),
    row("WLA128_1", Picture), row("SUPPORT2", Picture), row("TOMW2_1", Picture),
    row("TOMW2_2", Picture), row("STEP03", Picture), row("STEP04", Picture), row("STEP05", Picture),
    row("STEP06", Picture), row("STEP07", Picture), row("STEP08", Picture), row("STEP09", Picture),
    row("STEP10", Picture), row("EXIT1", Picture), row("EXIT2", Picture), row("PLAT2_1", Picture),
    row("TTALL1_2", Picture), row("TP2_1", Picture), row("TP2_2", Picture),
    row("COMP01_1", Picture), row("COMP01_5", Picture), row("COMP01_6", Picture),
    row("COMP1B_4", Picture), row("COMP1C_6", Picture), row("COMP02_1", Picture),
    row("COMP02_2", Picture), row("COMP02_3", Picture), row("COMP02_4", Picture),
    row("COMP02_5", Picture), row("COMP02_6", Picture), row("COMP02_7", Picture),
    row("COMP02_8", Picture), row("COMP03_1", Picture), row("COMP03_4", Picture),
    row("COMP03_5", Picture), row("COMP03_6", Picture), row("COMP03_7", Picture),
    row("COMP03_8", Picture), row("COMP03_8", Picture), row("COMP04_1", Picture),
    row("COMP04_2", Picture), row("COMP04_5", Picture), row("COMP04_6", Picture),
    row("COMP04_7", Picture), row("COMP04_8", Picture), row("DOOR2_1", Picture),
    row("DOOR2_4", Picture), row("DOOR2_5", Picture), row("DOOR3_4", Picture),
    row("DOOR3_5", Picture), row("DOOR3_6", Picture), row("DOORTRAK", Picture),
    row("DOOR9_1", Picture), row("WARNA0", Picture), row("WARNB0", Picture), row("BLITA0", Picture),
    row("BLITB0", Picture), row("BLITC0", Picture), row("WLITA0", Picture), row("WLITB0", Picture),
    row("WLITC0", Picture), row("NUKEDGE", Picture), row("FLAMP", Picture), row("TSCRN2", Picture),
    row("TSCRN3", Picture), row("TSCRN4", Picture), row("TSCRN5", Picture), row("TSCRN6", Picture),
    row("TSCRN8", Picture), row("PS20A0", Picture), row("SW1S0", Picture), row("SW1S1", Picture),
    row("SW2S0", Picture), row("SW2S1", Picture), row("SW3S0", Picture), row("SW3S1", Picture),
    row("SW4S0", Picture), row("SW4S1", Picture), row("SKY1", Picture),
    // Wall patches, second set.
    row("P1_END", Patches1End), row("P2_START", Patches2Start), row("WALL22_1", Picture),
    row("WALL23_1", Picture), row("WALL23_2", Picture), row("WALL25_1", Picture),
    row("WALL30_2", Picture), row("WALL30_3", Picture), row("WALL30_4", Picture),
    row("WALL40_1", Picture), row("WALL40_2", Picture), row("WALL42_1", Picture),
    row("WALL42_3", Picture), row("WALL42_5", Picture), row("WALL42_6", Picture),
    row("WALL47_1", Picture), row("WALL47_2", Picture), row("WALL47_3", Picture),
    row("WALL47_4", Picture), row("WALL47_5", Picture), row("WALL48_1", Picture),
    row("WALL48_2", Picture), row("WALL48_3", Picture), row("WALL48_4", Picture),
    row("WALL49_1", Picture), row("WALL49_2", Picture), row("WALL49_3", Picture),
    row("WALL49_4", Picture), row("WALL50_1", Picture), row("WALL50_2", Picture),
    row("WALL51_1", Picture), row("WALL51_2", Picture), row("WALL51_3", Picture),
    row("WALL52_1", Picture), row("WALL52_2", Picture), row("WALL53_1", Picture),
    row("WALL54_1", Picture), row("WALL54_2", Picture), row("WALL55_1", Picture),
    row("WALL58_1", Picture), row("WALL58_2", Picture), row("WALL58_3", Picture),
    row("WALL59_1", Picture), row("WALL59_2", Picture), row("WALL59_3", Picture),
    row("WALL59_4", Picture), row("WALL63_1", Picture), row("WALL63_2", Picture),
    row("WALL64_2", Picture), row("W64B_1", Picture), row("W64B_2", Picture),
    row("W65B_1", Picture), row("W65B_2", Picture), row("W67_1", Picture), row("W67_2", Picture),
    row("WALL69_4", Picture), row("WALL69_9", Picture), row("WALL70_2", Picture),
    row("WALL70_3", Picture), row("WALL70_4", Picture), row("WALL70_9", Picture),
    row("WALL71_5", Picture), row("WALL72_3", Picture), row("WALL72_5", Picture),
    row("WALL72_7", Picture), row("W73A_1", Picture), row("W73A_2", Picture),
    row("W73B_1", Picture), row("W74A_1", Picture), row("W74A_2", Picture), row("W74B_1", Picture),
    row("WALL76_1", Picture), row("WALL78_1", Picture), row("WALL79_1", Picture),
    row("W92_1", Picture), row("W92_2", Picture), row("W96_1", Picture), row("W96_2", Picture),
    row("WALL97_1", Picture), row("WALL97_2", Picture), row("WALL97_3", Picture),
    row("W98_1", Picture), row("W98_2", Picture), row("W99_1", Picture), row("W99_2", Picture),
    row("W101_1", Picture), row("W101_2", Picture), row("W102_1", Picture), row("W102_2", Picture),
    row("W103_1", Picture), row("W103_2", Picture), row("W104_1", Picture), row("W105_1", Picture),
    row("W106_1", Picture), row("W107_1", Picture), row("W108_1", Picture), row("W108_2", Picture),
    row("W108_3", Picture), row("W108_4", Picture), row("W109_1", Picture), row("W109_2", Picture),
    row("W110_1", Picture), row("M1_1", Picture), row("WALL03_3", Picture),
    row("WALL04_9", Picture), row("WALL04_A", Picture), row("WALL04_B", Picture),
    row("WALL04_C", Picture), row("W15_6", Picture), row("RIPW15", Picture),
    row("WALL21_1", Picture), row("WALL21_3", Picture), row("WALL21_5", Picture),
    row("DOOR11_1", Picture), row("DOOR12_1", Picture), row("DOOR2_3", Picture),
    row("DOOR9_2", Picture), row("SNAK7_1", Picture), row("SNAK8_1", Picture),
    row("HELL5_1", Picture), row("HELL5_2", Picture), row("HELL6_1", Picture),
    row("HELL6_2", Picture), row("HELL6_3", Picture), row("HELL8_1", Picture),
    row("HELL8_2", Picture), row("HELL8_3", Picture), row("HELL8_4", Picture),
    row("SPINE3_1", Picture), row("SPINE3_2", Picture), row("SPINE4_1", Picture),
    row("SW15_1", Picture), row("SW15_3", Picture), row("SW15_4", Picture), row("SW15_6", Picture),
    row("SW16_1", Picture), row("SW16_2", Picture), row("SW16_4", Picture), row("SW16_6", Picture),
    row("SW17_1", Picture), row("SW17_2", Picture), row("SW17_3", Picture), row("SW18_5", Picture),
    row("MWALL1_1", Picture), row("MWALL1_2", Picture), row("MWALL2_1", Picture),
    row("MWALL3_1", Picture), row("MWALL4_1", Picture), row("MWALL4_2", Picture),
    row("MWALL5_1", Picture), row("T14_3", Picture), row("BCRATEL1", Picture),
    row("BCRATEM1", Picture), row("BCRATER1", Picture), row("GCRATEL1", Picture),
    row("GCRATEM1", Picture), row("GCRATER1", Picture), row("VGCRATE1", Picture),
    row("LADDER16", Picture), row("SGCRATE2", Picture), row("CYL1_1", Picture),
    row("TP3_1", Picture), row("TP3_2", Picture), row("TP5_1", Picture), row("TP5_2", Picture),
    row("TP5_3", Picture), row("TP5_4", Picture), row("TP7_1", Picture), row("TP7_2", Picture),
    row("COMP03_2", Picture), row("RP1_1", Picture), row("RP1_2", Picture), row("RP2_1", Picture),
    row("RP2_2", Picture), row("RP2_3", Picture), row("RP2_4", Picture), row("SW2_1", Picture),
    row("SW2_2", Picture), row("SW2_3", Picture), row("SW2_4", Picture), row("SW2_5", Picture),
    row("SW2_6", Picture), row("SW2_7", Picture), row("SW2_8", Picture), row("DUCT1", Picture),
    row("PS15A0", Picture), row("PS18A0", Picture), row("SKY2", Picture), row("SKY3", Picture),
    // Flats, first set.
    row("P2_END", Patches2End), row("P_END", PatchesEnd), row("F_START", FlatsStart),
    row("F1_START", Flats1Start), row("FLOOR0_1", Flat), row("FLOOR0_3", Flat),
    row("FLOOR0_6", Flat), row("FLOOR1_1", Flat), row("FLOOR1_7", Flat), row("FLOOR3_3", Flat),
    row("FLOOR4_1", Flat), row("FLOOR4_5", Flat), row("FLOOR4_6", Flat), row("FLOOR4_8", Flat),
    row("FLOOR5_1", Flat), row("FLOOR5_2", Flat), row("FLOOR5_3", Flat), row("FLOOR5_4", Flat),
    row("STEP1", Flat), row("STEP2", Flat), row("FLOOR6_1", Flat), row("FLOOR6_2", Flat),
    row("TLITE6_1", Flat), row("TLITE6_4", Flat), row("TLITE6_5", Flat), row("TLITE6_6", Flat),
    row("FLOOR7_1", Flat), row("FLOOR7_2", Flat), row("MFLR8_1", Flat), row("DEM1_1", Flat),
    row("DEM1_2", Flat), row("DEM1_3", Flat), row("DEM1_4", Flat), row("CEIL3_1", Flat),
    row("CEIL3_2", Flat), row("CEIL3_5", Flat), row("CEIL4_2", Flat), row("CEIL4_3", Flat),
    row("CEIL5_1", Flat), row("CEIL5_2", Flat), row("FLAT1", Flat), row("FLAT2", Flat),
    row("FLAT5", Flat), row("FLAT10", Flat), row("FLAT14", Flat), row("FLAT18", Flat),
    row("FLAT20", Flat), row("FLAT22", Flat), row("FLAT23", Flat), row("FLAT5_4", Flat),
    row("FLAT5_5", Flat), row("CONS1_1", Flat), row("CONS1_5", Flat), row("CONS1_7", Flat),
    row("NUKAGE1", Flat), row("NUKAGE2", Flat), row("NUKAGE3", Flat), row("F_SKY1", Flat),
    // Flats, second set.
    row("F1_END", Flats1End), row("F2_START", Flats2Start), row("SFLR6_1", Flat),
    row("SFLR6_4", Flat), row("SFLR7_1", Flat), row("SFLR7_4", Flat), row("FLOOR0_2", Flat),
    row("FLOOR0_5", Flat), row("FLOOR0_7", Flat), row("FLOOR1_6", Flat), row("GATE1", Flat),
    row("GATE2", Flat), row("GATE3", Flat), row("GATE4", Flat), row("FWATER1", Flat),
    row("FWATER2", Flat), row("FWATER3", Flat), row("FWATER4", Flat), row("LAVA1", Flat),
    row("LAVA2", Flat), row("LAVA3", Flat), row("LAVA4", Flat), row("DEM1_5", Flat),
    row("DEM1_6", Flat), row("MFLR8_2", Flat), row("MFLR8_3", Flat), row("MFLR8_4", Flat),
    row("CEIL1_1", Flat), row("CEIL1_2", Flat), row("CEIL1_3", Flat), row("CEIL3_3", Flat),
    row("CEIL3_4", Flat), row("CEIL3_6", Flat), row("CEIL4_1", Flat), row("BLOOD1", Flat),
    row("BLOOD2", Flat), row("BLOOD3", Flat), row("FLAT1_1", Flat), row("FLAT1_2", Flat),
    row("FLAT1_3", Flat), row("FLAT5_1", Flat), row("FLAT5_2", Flat), row("FLAT5_3", Flat),
    row("FLAT5_6", Flat), row("FLAT5_7", Flat), row("FLAT5_8", Flat), row("CRATOP1", Flat),
    row("CRATOP2", Flat), row("FLAT3", Flat), row("FLAT4", Flat), row("FLAT8", Flat),
    row("FLAT9", Flat), row("FLAT17", Flat), row("FLAT19", Flat), row("COMP01", Flat),
    row("F2_END", Flats2End), row("F_END", FlatsEnd)};

// A short transcription would leave the last rows zero-initialised.
static_assert(resourceKindTable[resourceKindRowCount - 1].name != nullptr);

namespace {

// This is also the number of bytes in the 64-bit key, one for each character. It cannot be raised
// on its own: a ninth character would need a shift by 64 bits, which the key type does not have,
// so longer names would call for a wider key and a different hash.
constexpr int maxNameLength = 8;

// The alphabet allowed in a table row, which is narrower than what a stored lump name may contain.
// It governs rows only; a name being looked up may hold other bytes, and it then packs to a key
// that equals no row's key and ends as NotKnown.
constexpr bool isNameChar(char c) {
    // Lower case is left out on purpose of the caseless lookup: the asked name is folded to upper
    // case while rows are packed as written, so a row spelled "Wif" could never be found by a
    // folded key. Where char is signed, bytes above 0x7f are negative and fail all three tests.
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The index below packs a name into 64 bits and folds a caseless key to upper case, which
// is sound only while every name is at most 8 upper-case letters, digits or underscores.
constexpr bool allNamesPackable() {
    // Every row is visited, including the ones whose kind is NotKnown, since those are placed in
    // the index like the others. A row with a null name could not pass unnoticed either: reading
    // through the null pointer is not a constant expression, so the assertion below would fail to
    // compile.
    for (const ResourceKindRow& row : resourceKindTable) {
        // Declared outside the inner loop because the length is still needed after it, for the
        // range test. It counts characters without the closing NUL, so "WIF" gives 3 and
        // "TITLEPIC" gives 8.
        int n = 0;
        // The walk goes on to the NUL rather than stopping at the eighth character, so that an
        // overlong row is measured in full and then refused by its length. The rows are string
        // literals, so the NUL is certain to come.
        for (; row.name[n] != '\0'; ++n) {
            // The character is tested before the length is known, so a row that is both too long
            // and badly spelled fails here first. The result is the same either way, as one bad
            // row is enough to reject the table.
            if (!isNameChar(row.name[n])) {
                // The answer is for the table as a whole and does not name the row at fault. When
                // the build stops at the assertion, the row to look for is normally one just added
                // or edited.
                return false;
            }
        }
        // The upper bound is what packName can hold. The lower bound keeps out the empty name,
        // whose key would be 0, the value that marks a free slot; it also turns away one- and
        // two-letter rows. "WIF", with n at 3, sits just inside the range, and "TITLEPIC", with n
        // at 8, is at the other end.
        if (n < 3 || n > maxNameLength) {
            // A row of nine characters arrives here with n at 9. Without this refusal packName
            // would report failure for it while the index is being built, and the key it leaves
            // behind would stand for the first eight characters only, that is, for a different
            // name.
            return false;
        }
    }
    // Reached only when each row has passed both tests. From here on the code may rely on three
    // things about a row: its key is not 0, its key holds the whole name, and folding it to upper
    // case would change nothing.
    return true;
}
// The check runs during compilation and costs nothing at run time. It is what allows buildIndex to
// pack rows without looking at packName's result, so removing or weakening it would take away the
// ground under that call as well.
static_assert(allNamesPackable());

// The first eight characters of t, one per byte, the first in the low byte; 0 for an empty
// text, which no row has. False when t is longer than any name.
constexpr bool packName(const char* t, bool fold, std::uint64_t& key) {
    // The key is cleared first because the loop only adds bits with OR, and a caller's earlier
    // value would otherwise show through. It also gives the empty text its defined result: the
    // loop does not run, the key stays 0 and the function returns true, so a caller has to test
    // for 0 separately.
    key = 0;
    // Unused high bytes stay 0 when the text is shorter than eight characters. As no packed
    // character is itself NUL, those zero bytes mark where the name ends, so two texts of up to
    // eight characters have equal keys only when they are the same text after any folding.
    for (int i = 0; t[i] != '\0'; ++i) {
        // Getting here with i at 8 means that a ninth character exists, since the loop condition
        // has just seen that it is not NUL. A text of exactly eight characters leaves the loop
        // before this test can succeed. The test must come before the shift below, because
        // shifting a 64-bit value by 64 is undefined.
        if (i == maxNameLength) {
            // Refusing is different from cutting the text short: "TITLEPICS" must not be taken for
            // "TITLEPIC". The key already holds the first eight characters at this point, so a
            // caller that gets false must not use it.
            return false;
        }
        // Folding happens one character at a time as the key is built, so no upper-case copy of
        // the name is needed. With fold false the bytes go in unchanged, and a lower-case name
        // then packs to a key that no row has.
        const char c = fold ? upperAscii(t[i]) : t[i];
        // The cast to unsigned char matters where char is signed: a byte such as 0xe9 would
        // otherwise widen to a value with all its upper bits set and overwrite the places of later
        // characters. For "WIF" the bytes 0x57, 0x49 and 0x46 go in at shifts 0, 8 and 16, which
        // gives 0x464957.
        key |= std::uint64_t{static_cast<unsigned char>(c)} << (8 * i);
    }
    // True says only that the whole text fitted into the key. It promises nothing about the
    // characters, nor that a row of that name exists.
    return true;
}

// Open addressing with linear probing, built at compile time. At least twice as many slots
// as rows keeps the probe runs short and leaves empty slots, which end every probe.
constexpr int indexBits = 12;
// The count has to be a power of two, here 4096. The probe steps wrap round by masking with
// indexSlots - 1, and slotOf yields exactly indexBits bits, so both rely on it. Deriving the count
// from indexBits keeps the two in step when the index is resized.
constexpr std::size_t indexSlots = std::size_t{1} << indexBits;
// With 4096 slots the table may grow to 2048 rows; one more row stops the build here. Raising
// indexBits to 13 gives 8192 slots and room for 4096 rows. More than speed hangs on this: the
// probe loops have no other bound, so an index without a free slot could keep a lookup going for
// ever.
static_assert(indexSlots >= 2 * resourceKindRowCount);

// Fibonacci hashing: the top bits of the product mix every byte of the name.
constexpr std::size_t slotOf(std::uint64_t key) {
    // The product is meant to overflow; unsigned arithmetic keeps its low 64 bits. Shifting right
    // by 64 - 12 = 52 leaves 12 bits, so the result lies between 0 and 4095 and needs no mask. The
    // key 0x464957 of "WIF" gives slot 3572. The builder and the lookup both start from this
    // value, so a change here affects them alike.
    return static_cast<std::size_t>((key * 0x9e3779b97f4a7c15u) >> (64 - indexBits));
}

// Two parallel arrays in which the same position describes one slot: the packed name and the kind
// that goes with it. Keeping them apart lets a probe walk over the keys alone and read a kind
// once, when the name has been found.
struct KindIndex {
    // A key of 0 means that the slot is free, so the zero initialisation is what makes a new index
    // empty. This works because no row packs to 0. A filled slot is not cleared again, which is
    // why a lookup may stop at the first free one.
    std::array<std::uint64_t, indexSlots> keys{};
    // An entry here has a meaning only where the key at the same position is not 0. Free slots
    // hold the enumeration's zero value, whatever that stands for, and it must not be read as an
    // answer.
    std::array<ResourceKind, indexSlots> kinds{};
};

// Inserts the rows one after another in table order. Each goes to the slot its hash names or, when
// another name is there already, to the next free one after it. The order of insertion can change
// where a colliding name lands, but not what a lookup returns, except that the first of two rows
// with the same name provides the kind.
constexpr KindIndex buildIndex() {
    // The default member initialisers fill both arrays with zeros, so the index starts with every
    // slot free. Without them the probe below would read indeterminate keys, and a constant
    // expression may not do that.
    KindIndex index;
    // Rows marked NotKnown, such as "PFUB1", are inserted too. They take a slot and are found by a
    // lookup like any other row; the answer merely has the same value as that for a name which is
    // not in the table.
    for (const ResourceKindRow& row : resourceKindTable) {
        // A separate key for each row, handed to packName by reference. The value that counts is
        // the one packName stores; the initial 0 only keeps the variable defined from its
        // declaration on.
        std::uint64_t key = 0;
        // Rows are packed as written, without folding, because they are already upper case. The
        // result can be ignored here: false is returned only for a text of more than eight
        // characters, and the assertion on the table has ruled that out.
        packName(row.name, false, key);
        // The slot where the search for a place begins. Different names can share it, so it is a
        // starting point and not the row's final position; this is why the index stores the whole
        // key beside the kind.
        std::size_t slot = slotOf(key);
        // The loop passes over slots held by other names and stops at a free slot or at one
        // holding this very name. The second condition catches repeated rows: "SW18_7" stands
        // twice in the table, and the second time the walk ends on the slot filled by the first.
        // The loop must end, as no more than half of the slots are ever filled.
        while (index.keys[slot] != 0 && index.keys[slot] != key) {
            // The step of one slot wraps at the end of the array: from 4095 the sum is 4096, and
            // the mask turns it into 0. The lookup has to step in exactly the same way, or it
            // could pass by a name that was moved on from its first slot.
            slot = (slot + 1) & (indexSlots - 1);
        }
        // A later row with the same name is never reached by the scan, so it is skipped.
        if (index.keys[slot] == 0) {
            // Writing the key is what claims the slot, so the kind must be stored along with it. A
            // key without its kind would make the lookup return the enumeration's zero value for a
            // name that is listed.
            index.keys[slot] = key;
            // The kind comes from the first row that bears the name. For the names listed twice,
            // "SW18_7" and "COMP03_8", both rows say Picture, so at present the choice has no
            // visible effect; it would begin to matter if one of the two rows were given another
            // kind.
            index.kinds[slot] = row.kind;
        }
    }
    // The finished index is handed back by value and becomes the initial value of a constant.
    // Nothing adds to it later, so a new name enters the index through a new row in the table and
    // not through a call at run time.
    return index;
}

// Being constexpr, this forces buildIndex to run in the compiler, and the program starts with the
// finished arrays. Lookups are therefore possible from static constructors, before main begins,
// and need no first-use set-up. The keys alone take 4096 times 8 bytes, which is 32 KiB.
constexpr KindIndex kindIndex = buildIndex();

} // namespace

// Looks a name up through the index: pack it, hash it, then probe until the key or a free slot
// turns up. The result depends on the name's own case setting. A caseless "playpal" is folded and
// finds the row "PLAYPAL", while a case-sensitive "playpal" keeps its lower-case bytes and gets
// NotKnown. The match is on the whole name, so neither a prefix nor a pattern is recognised.
ResourceKind resourceKindOf(const String& name) {
    // Every row is upper case, so a caseless name equals a row exactly when its upper-case
    // form does.
    std::uint64_t key = 0;
    // The order of the tests matters, since packName has to fill the key before it is compared
    // with 0. A key of 0 comes from an empty name and must not reach the loop: it would equal the
    // key of the first free slot met there, and that slot's meaningless kind would be returned as
    // if the name had been found.
    if (!packName(name.text(), !name.isCaseSensitive(), key) || key == 0) {
        // Names that are too long and empty names are answered without touching the index. The
        // caller gets the same value as for a name of ordinary length that has no row, so it
        // cannot tell these cases apart from the result.
        return NotKnown;
    }
    // The loop has no end condition of its own. It retraces the path buildIndex took for this key,
    // from the same first slot with the same wrapping step, and it ends at the name or at a free
    // slot. The compile-time limit on the number of rows makes sure that a free slot exists.
    for (std::size_t slot = slotOf(key);; slot = (slot + 1) & (indexSlots - 1)) {
        // Comparing the packed numbers compares all characters of the name at once. No further
        // text comparison is needed, because the key holds the complete name and not a digest of
        // it; names that merely share a starting slot still differ here.
        if (kindIndex.keys[slot] == key) {
            // The kind is read at the position where the key matched, which may lie some slots
            // after the one the hash gave. For "PFUB1" this returns NotKnown as well, since that
            // is the kind its row carries.
            return kindIndex.kinds[slot];
        }
        // A free slot proves that the name is absent: had it been a row, buildIndex would have put
        // it here at the latest. The proof holds only while nothing is ever taken out of the
        // index, because a cleared slot in the middle of a run would hide the names behind it.
        if (kindIndex.keys[slot] == 0) {
            // The ordinary answer for names outside the table. The level markers listed run from
            // "E1M1" to "E3M9", so "E4M1" and "MAP01" both end here, although each is a level
            // marker in other games of the family.
            return NotKnown;
        }
    }
}

// Answers the same question by walking the table from the top, without packing or hashing. It is
// the direct form of the first-match rule, which makes it a yardstick for the index: after a
// change to the packing, the hash or the probing, both functions should still agree on every row's
// name. The time it takes grows with the number of rows.
ResourceKind resourceKindOfByScan(const String& name) {
    // The walk follows the order of the rows, so a name near the end, such as "F_END", costs a
    // comparison with nearly the whole table, while "PLAYPAL" is found at the first step.
    for (const ResourceKindRow& row : resourceKindTable) {
        // The comparison is left to String, so whether case counts is decided by its operator and
        // not here. The indexed lookup makes that decision itself, from isCaseSensitive, and the
        // two ways of deciding have to stay in agreement.
        if (name == row.name) {
            // Returning at the first match is what gives an earlier row precedence over a later
            // one with the same name. buildIndex gets the same effect by leaving a slot alone once
            // it is filled.
            return row.kind;
        }
    }
    // Reached when no row matched. Empty and overlong names need no test of their own here: they
    // equal no row, as each row has between three and eight characters.
    return NotKnown;
}

// Classifies a directory entry by its name alone. Neither the lump's size, its contents nor its
// place among the other entries is looked at, so any entry called "THINGS" gets the kind Things,
// whichever level it belongs to. Code that decodes the data by this kind still has to check that
// the bytes fit it.
ResourceKind resourceKindOf(const WadDirEntry& entry) {
    // The call picks the overload that takes a String, so the entry's name brings its own case
    // setting with it and gets the same treatment as a name passed in directly.
    return resourceKindOf(entry.name);
}

} // namespace wadlib
