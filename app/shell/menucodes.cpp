// The fixed maps between menu command codes and command identifiers.
#include "shell/menucodes.h"

#include <algorithm>
#include <unordered_map>

#include "platform/events.h"

namespace {

// Translates between a menu item's packed four-character code and the number of the command it
// runs, using two constant tables. Codes are looked up in a hash map that is built from kCodeToId
// at the first request and then shared by later ones; identifiers are found by binary search
// directly in kIdToCode. The tables are not mirror images, because several codes may lead to one
// identifier while an identifier gives back a single code. A new command that needs both
// directions therefore needs an entry in both tables. A failed lookup gives a marker value, -1 or
// 'unkn', and not an error.
struct IdCode {
    // Positive in both tables, which leaves -1 free to mean "no command". The same identifier may
    // stand in several kCodeToId entries: 310 is reached from "cDel", "clea" and "faDl".
    int32_t id;
    // Four characters and the closing zero, so a longer literal does not compile. A shorter one
    // does compile, but leaves a zero byte where a blank belongs: "cut " must keep its trailing
    // blank to equal the code a menu item carries. Upper and lower case differ too: "lnew" is 563
    // and "LNew" is 728, "envs" is 601 and "envS" is 764.
    const char code[5];
};

// Identifier -> its own code.
constexpr IdCode kIdToCode[] = {
    {300, "new "}, {301, "opnf"}, {302, "save"}, {303, "merg"}, {304, "prnt"}, {305, "Prst"},
    {306, "cut "}, {307, "copy"}, {308, "past"}, {309, "cosl"}, {310, "clea"}, {311, "undo"},
    {312, "redo"}, {313, "exyz"}, {314, "ixyz"}, {320, "vovr"}, {322, "vfls"}, {324, "vred"},
    {327, "vtop"}, {328, "vbot"}, {329, "vfrn"}, {330, "vrea"}, {331, "vlft"}, {332, "vrit"},
    {333, "v4vi"}, {334, "vprs"}, {337, "3dbx"}, {348, "vckv"}, {349, "wlin"}, {350, "vlit"},
    {361, "tmag"}, {365, "scal"}, {367, "tnmh"}, {368, "vpil"}, {369, "lint"}, {371, "sall"},
    {386, "tLay"}, {389, "tcmd"}, {390, "tvar"}, {391, "tprf"}, {393, "topm"}, {461, "dupl"},
    {467, "tstd"}, {470, "cSty"}, {473, "cBrk"}, {474, "cFnt"}, {475, "cBak"}, {499, "svas"},
    {500, "rvrs"}, {502, "prnd"}, {504, "quit"}, {505, "glay"}, {506, "alay"}, {507, "clay"},
    {508, "lcmb"}, {510, "lpro"}, {511, "llok"}, {512, "lali"}, {513, "lsty"}, {514, "linf"},
    {516, "vnod"}, {517, "vvec"}, {518, "vcur"}, {520, "wirf"}, {521, "srap"}, {522, "spai"},
    {523, "sbsp"}, {524, "vp3i"}, {525, "numr"}, {526, "psav"}, {527, "ppro"}, {528, "tz2d"},
    {529, "tbar"}, {530, "tcus"}, {531, "lcpa"}, {532, "tmet"}, {534, "topd"}, {535, "hind"},
    {536, "hsea"}, {537, "habo"}, {541, "tgrd"}, {563, "lnew"}, {584, "undm"}, {585, "redm"}, {587, "tBok"}, {588, "tgfm"},
    {589, "cZZZ"}, {596, "lktr"}, {597, "uall"}, {598, "rall"}, {599, "envn"}, {600, "envo"},
    {601, "envs"}, {602, "enva"}, {604, "lren"}, {607, "scsu"}, {608, "plad"}, {609, "pldl"},
    {610, "prad"}, {611, "prdl"}, {614, "sCat"}, {626, "vdcm"}, {627, "vucm"}, {628, "topv"},
    {629, "tObj"}, {631, "opgl"}, {634, "vpal"}, {635, "vbck"}, {636, "tdep"}, {642, "lalt"}, {645, "htip"},
    {653, "sTyp"}, {658, "dall"}, {659, "dlin"}, {660, "dhch"}, {661, "dtxt"}, {664, "cGeo"},
    {669, "cVec"}, {683, "lSrt"}, {684, "GInv"}, {685, "lMty"}, {686, "GSel"}, {687, "cIns"},
    {693, "sDel"}, {694, "sLon"}, {695, "sCut"}, {698, "lokt"}, {699, "lunl"}, {702, "tsho"},
    {703, "ttip"}, {704, "nstk"}, {705, "sbTG"}, {706, "noDC"}, {709, "pvis"}, {710, "tstT"},
    {712, "sOpr"}, {713, "sOpn"}, {714, "sMsu"}, {715, "ivsl"}, {716, "lorg"}, {717, "purg"},
    {718, "tver"}, {719, "tven"}, {720, "tHel"}, {721, "hiwi"}, {728, "LNew"}, {730, "tIma"},
    {731, "dima"}, {736, "lCpn"}, {737, "sCpn"}, {763, "envt"}, {764, "envS"}, {765, "tops"},
    {766, "towo"}, {770, "PcAv"}, {771, "PcAr"}, {772, "PcCa"}, {780, "Mspa"}, {784, "dCdr"},
    {785, "tCdr"}, {786, "tMDo"}, {787, "vpln"}, {788, "vprj"}, {789, "ShLY"}, {790, "ShGr"},
    {791, "ShBl"}, {792, "ShOb"}, {793, "ShPa"}, {794, "ShBo"}, {795, "ShAl"}, {796, "ShNo"},
    {797, "dnon"}, {798, "dsrf"}, {799, "dang"}, {800, "Sess"}, {801, "SesP"}, {802, "dClF"},
    {803, "dClA"}, {804, "vaxo"}, {805, "vfac"}, {810, "savV"}, {811, "savC"}, {816, "cRem"},
    {846, "vmsh"}, {856, "sInv"}, {857, "sVis"}, {858, "vhid"}, {872, "cIda"},
    // The static cameras shown and kept.
    {883, "cSh1"}, {885, "cSh3"}, {886, "cSh4"}, {887, "cKp1"}, {888, "cKp2"}, {889, "cKp3"}, {890, "cKp4"},
    {897, "obRA"},
    {1002, "sStk"}, {1003, "sUst"}, {1004, "sUsl"}, {1005, "sSel"}, {1006, "sHal"}, {1007, "sVal"},
    {1008, "sCom"}, {1009, "sbEX"}, {1010, "sbRD"}, {1011, "sbST"}, {1012, "sbHD"}, {1014, "obCR"},
    {1015, "obRN"}, {1016, "obDC"}, {1017, "obDS"}, {1018, "obDA"}, {1019, "obDF"}, {1020, "obIN"},
    {1021, "obOP"}, {1022, "obTP"}, {1023, "obBr"}, {1024, "obSa"}, {1025, "obSM"}, {1026, "obMa"},
    {1027, "obSL"}, {1028, "obDT"}, {1029, "obRT"}, {1030, "obOS"}, {1031, "obBH"}, {1032, "obLO"},
    {1033, "obLD"}, {1034, "obDB"}, {1036, "bbEX"}, {1037, "bbSL"}, {1038, "bbSA"}, {1039, "bbCR"},
    {1040, "bbCA"}, {1041, "bbRN"}, {1042, "bbDC"}, {1043, "bbPV"}, {1044, "bbDI"}, {1045, "bbCI"},
    {1047, "bbTR"}, {1048, "bbTA"}, {1049, "bbPG"}, {1051, "odIN"}, {1052, "odDC"}, {1053, "odTI"},
    {1054, "odPV"}, {1055, "odRV"}, {1056, "odAH"}, {1057, "odAV"}, {1058, "odCL"}, {1059, "odRN"},
    {1060, "stCR"}, {1061, "stED"}, {1062, "stME"}, {1064, "EVis"}, {1065, "odAI"}, {1066, "odAM"},
    {1067, "odSI"}, {1068, "odCD"}, {1069, "odLT"}, {1070, "Cima"}, {1071, "lmHI"}, {1072, "HidT"},
    {1073, "VFon"}, {1074, "Daft"}, {1088, "odTA"}, {1089, "Cpiv"}, {1090, "cQua"}, {1091, "RstT"},
    {1092, "AliT"}, {1093, "SesK"}, {1094, "LZom"}, {1095, "LFmt"}, {1096, "VClo"}, {1097, "LPnt"},
    {1098, "LPrv"}, {1099, "LPdf"}, {1100, "LEps"}, {1101, "LJpg"}, {1102, "LJp2"}, {1103, "LPng"},
    {1104, "LTif"}, {1105, "LGif"}, {1106, "LBmp"}, {1107, "LQkt"}, {1109, "LDel"}, {1110, "LDeA"},
    {1111, "LVgn"}, {1112, "LVgA"}, {1113, "VNew"}, {1114, "VNoc"}, {1115, "VDel"}, {1116, "VMty"},
    {1117, "ViPV"}, {1118, "VRbt"}, {1119, "ViRb"}, {1120, "VUpd"}, {1121, "VUpD"}, {1122, "VHid"},
    {1123, "VSho"}, {1124, "VTrp"}, {1125, "VRot"}, {1126, "VRzR"}, {1127, "VRzT"}, {1128, "VRzS"},
    {1129, "VBak"}, {1130, "VFrt"}, {1131, "VEdt"}, {1132, "VMax"}, {1133, "VPag"}, {1134, "VDo1"},
    {1135, "VUp1"}, {1136, "VShN"}, {1137, "VHiN"}, {1138, "LUpd"}, {1141, "odSh"}, {1142, "odDL"},
    {1144, "LPov"}, {1145, "VMrb"}, {1146, "RSho"}, {1148, "cbws"}, {1149, "obFZ"}, {1150, "obSZ"},
    {1151, "obNF"}, {1152, "oiNF"}, {1153, "obCB"}, {1154, "sPrl"}, {1156, "vPrw"}, {1157, "PoSu"},
    {1158, "obIP"}, {1159, "cAli"}, {1160, "vTrp"}, {1161, "LGes"}, {1162, "DCur"}, {1163, "obAS"},
    {1164, "tOpr"}, {1165, "oDWG"}, {1166, "obNT"}, {1167, "oSrt"}, {1168, "vbla"}, {1169, "vwit"},
    {1171, "VCpy"}, {1172, "VPst"}, {1173, "obIS"}, {1174, "obDM"}, {1175, "obEX"}, {1176, "obLG"},
    {1177, "vClp"}, {1178, "reog"}, {1179, "coly"}, {1180, "odKP"}, {1181, "obFC"}, {1182, "obSC"},
    {1184, "lfav"}, {1185, "odCB"}, {1186, "ViCB"}, {1188, "obHo"}, {1189, "SmL0"}, {1190, "SmL1"},
    {1191, "SmL2"}, {1192, "SmL3"}, {1193, "SmL4"}, {1194, "SmL5"}, {1196, "oVRK"}, {1197, "oBIB"},
    {1198, "oPRF"}, {1199, "oLOG"}, {1200, "SndC"}, {1203, "obXR"}, {1204, "obNO"}, {1205, "obSE"},
    {1206, "cSh2"},
};
// Code -> identifier (every code that leads to one).
constexpr IdCode kCodeToId[] = {
    {300, "new "}, {301, "opnf"}, {302, "save"}, {303, "merg"}, {304, "prnt"}, {305, "Prst"},
    {306, "cut "}, {307, "copy"}, {308, "past"}, {309, "cosl"}, {310, "cDel"}, {310, "clea"},
    {310, "faDl"}, {311, "undo"}, {312, "redo"}, {313, "exyz"}, {314, "ixyz"}, {320, "vovr"},
    {322, "vfls"}, {324, "vred"}, {327, "vtop"}, {328, "vbot"}, {329, "vfrn"}, {330, "vrea"},
    {331, "vlft"}, {332, "vrit"}, {333, "v4vi"}, {334, "vprs"}, {337, "3dbx"}, {348, "vckv"},
    {349, "wlin"}, {350, "vlit"}, {361, "tmag"}, {365, "scal"}, {367, "tnmh"}, {368, "vpil"}, {541, "tgrd"},
    {588, "tgfm"},
    {369, "lint"}, {371, "sall"}, {386, "tLay"}, {386, "wlay"}, {389, "tcmd"}, {390, "tvar"},
    {391, "pref"}, {391, "tprf"}, {393, "topm"}, {437, "faIn"}, {438, "faPi"}, {439, "faCo"},
    {440, "faDi"}, {443, "faNo"}, {444, "faAt"}, {461, "dupl"}, {467, "tstd"}, {470, "cSty"},
    {473, "cBrk"}, {474, "cFnt"}, {475, "cBak"}, {499, "svas"}, {500, "rvrs"}, {502, "prnd"},
    {504, "quit"}, {505, "glay"}, {506, "alay"}, {507, "clay"}, {508, "lcmb"}, {510, "lpro"},
    {511, "llok"}, {512, "lali"}, {513, "lsty"}, {514, "linf"}, {516, "vnod"}, {517, "vvec"},
    {518, "vcur"}, {520, "wirf"}, {521, "srap"}, {522, "spai"}, {523, "sbsp"}, {524, "vp3i"},
    {525, "numr"}, {526, "psav"}, {527, "ppro"}, {528, "tz2d"}, {529, "tbar"}, {530, "tcus"},
    {531, "lcpa"}, {532, "tmet"}, {534, "topd"}, {535, "hind"}, {536, "hsea"}, {537, "habo"},
    {563, "lnew"}, {584, "undm"}, {585, "redm"}, {587, "tBok"}, {589, "cZZZ"}, {596, "lktr"},
    {597, "uall"}, {598, "rall"}, {599, "envn"}, {600, "envo"}, {601, "envs"}, {602, "enva"},
    {604, "lren"}, {607, "scsu"}, {608, "plad"}, {609, "pldl"}, {610, "prad"}, {611, "prdl"},
    {614, "sCat"}, {626, "vdcm"}, {627, "vucm"}, {628, "topv"}, {629, "tObj"}, {631, "opgl"},
    {634, "vpal"}, {635, "vbck"}, {636, "tdep"}, {642, "lalt"}, {645, "htip"}, {658, "dall"}, {659, "dlin"},
    {660, "dhch"}, {661, "dtxt"}, {664, "cGeo"}, {669, "cVec"}, {680, "faMe"}, {681, "faRm"},
    {683, "lSrt"}, {684, "GInv"}, {685, "lMty"}, {686, "GSel"}, {687, "cIns"}, {693, "sDel"},
    {694, "sLon"}, {695, "sCut"}, {698, "lokt"}, {699, "lunl"}, {702, "tsho"}, {703, "ttip"},
    {704, "nstk"}, {705, "sbTG"}, {706, "noDC"}, {709, "pvis"}, {710, "tstT"}, {712, "sOpr"},
    {713, "sOpn"}, {714, "sMsu"}, {715, "ivsl"}, {716, "lorg"}, {717, "purg"}, {718, "tver"},
    {719, "tven"}, {720, "tHel"}, {721, "hiwi"}, {728, "LNew"}, {730, "tIma"}, {731, "dima"},
    {736, "lCpn"}, {737, "sCpn"}, {763, "envt"}, {764, "envS"}, {765, "tops"}, {766, "towo"},
    {770, "PcAv"}, {771, "PcAr"}, {772, "PcCa"}, {780, "Mspa"}, {784, "dCdr"}, {785, "tCdr"},
    {786, "tMDo"}, {787, "vpln"}, {788, "vprj"}, {789, "ShLY"}, {790, "ShGr"}, {791, "ShBl"},
    {792, "ShOb"}, {793, "ShPa"}, {794, "ShBo"}, {795, "ShAl"}, {796, "ShNo"}, {797, "dnon"},
    {798, "dsrf"}, {799, "dang"}, {800, "Sess"}, {801, "SesP"}, {802, "dClF"}, {803, "dClA"},
    {804, "vaxo"}, {805, "vfac"}, {810, "savV"}, {811, "savC"}, {816, "cRem"}, {846, "vmsh"},
    {856, "sInv"}, {857, "sVis"}, {858, "vhid"}, {867, "vAna"}, {872, "cIda"}, {897, "obRA"},
    {1002, "sStk"}, {1003, "sUst"}, {1004, "sUsl"}, {1005, "sSel"}, {1006, "sHal"}, {1007, "sVal"},
    {1008, "sCom"}, {1009, "sbEX"}, {1010, "sbRD"}, {1011, "sbST"}, {1012, "sbHD"}, {1014, "obCR"},
    {1015, "obRN"}, {1016, "obDC"}, {1017, "obDS"}, {1018, "obDA"}, {1019, "obDF"}, {1020, "obIN"},
    {1021, "obOP"}, {1022, "obTP"}, {1023, "obBr"}, {1024, "obSa"}, {1025, "obSM"}, {1026, "obMa"},
    {1027, "obSL"}, {1028, "obDT"}, {1029, "obRT"}, {1030, "obOS"}, {1031, "obBH"}, {1032, "obLO"},
    {1033, "obLD"}, {1034, "obDB"}, {1036, "bbEX"}, {1037, "bbSL"}, {1038, "bbSA"}, {1039, "bbCR"},
    {1040, "bbCA"}, {1041, "bbRN"}, {1042, "bbDC"}, {1043, "bbPV"}, {1044, "bbDI"}, {1045, "bbCI"},
    {1047, "bbTR"}, {1048, "bbTA"}, {1049, "bbPG"}, {1051, "odIN"}, {1052, "odDC"}, {1053, "odTI"},
    {1054, "odPV"}, {1055, "odRV"}, {1056, "odAH"}, {1057, "odAV"}, {1058, "odCL"}, {1059, "odRN"},
    {1060, "stCR"}, {1061, "stED"}, {1062, "stME"}, {1064, "EVis"}, {1065, "odAI"}, {1066, "odAM"},
    {1067, "odSI"}, {1068, "odCD"}, {1069, "odLT"}, {1070, "Cima"}, {1071, "lmHI"}, {1072, "HidT"},
    {1073, "VFon"}, {1074, "Daft"}, {1075, "undL"}, {1076, "redL"}, {1077, "faTr"}, {1078, "fanT"}, {1079, "faDf"}, {1080, "fauD"},
    {1081, "fauN"}, {1082, "faNs"}, {1083, "faBR"}, {1084, "faSA"}, {1085, "faHM"}, {1086, "faMA"},
    {1087, "cTyp"}, {1088, "odTA"}, {1089, "Cpiv"}, {1090, "cQua"}, {1091, "RstT"}, {1092, "AliT"},
    {1093, "SesK"}, {1094, "LZom"}, {1095, "LFmt"}, {1096, "VClo"}, {1097, "LPnt"}, {1098, "LPrv"},
    {1099, "LPdf"}, {1100, "LEps"}, {1101, "LJpg"}, {1102, "LJp2"}, {1103, "LPng"}, {1104, "LTif"},
    {1105, "LGif"}, {1106, "LBmp"}, {1107, "LQkt"}, {1109, "LDel"}, {1110, "LDeA"}, {1111, "LVgn"},
    {1112, "LVgA"}, {1113, "VNew"}, {1114, "VNoc"}, {1115, "VDel"}, {1116, "VMty"}, {1117, "ViPV"},
    {1118, "VRbt"}, {1119, "ViRb"}, {1120, "VUpd"}, {1121, "VUpD"}, {1122, "VHid"}, {1123, "VSho"},
    {1124, "VTrp"}, {1125, "VRot"}, {1126, "VRzR"}, {1127, "VRzT"}, {1128, "VRzS"}, {1129, "VBak"},
    {1130, "VFrt"}, {1131, "VEdt"}, {1132, "VMax"}, {1133, "VPag"}, {1134, "VDo1"}, {1135, "VUp1"},
    {1136, "VShN"}, {1137, "VHiN"}, {1138, "LUpd"}, {1139, "LDup"}, {1140, "LRen"}, {1141, "odSh"},
    {1142, "odDL"}, {1144, "LPov"}, {1145, "VMrb"}, {1146, "RSho"}, {1147, "odBL"}, {1148, "cbws"},
    {1149, "obFZ"}, {1150, "obSZ"}, {1151, "obNF"}, {1152, "oiNF"}, {1153, "obCB"}, {1154, "sPrl"},
    {1155, "sPrp"}, {1156, "vPrw"}, {1157, "PoSu"}, {1158, "obIP"}, {1159, "cAli"}, {1160, "vTrp"},
    {1161, "LGes"}, {1162, "DCur"}, {1163, "obAS"}, {1164, "tOpr"}, {1165, "oDWG"}, {1166, "obNT"},
    {1167, "oSrt"}, {1168, "vbla"}, {1169, "vwit"}, {1171, "VCpy"}, {1172, "VPst"}, {1173, "obIS"},
    {1174, "obDM"}, {1175, "obEX"}, {1176, "obLG"}, {1177, "vClp"}, {1178, "reog"}, {1179, "coly"},
    {1180, "odKP"}, {1181, "obFC"}, {1182, "obSC"}, {1183, "sTyp"}, {1184, "lfav"}, {1185, "odCB"},
    {1186, "ViCB"}, {1187, "ltra"}, {1188, "obHo"}, {1189, "SmL0"}, {1190, "SmL1"}, {1191, "SmL2"},
    {1192, "SmL3"}, {1193, "SmL4"}, {1194, "SmL5"}, {1195, "lokp"}, {1196, "oVRK"}, {1197, "oBIB"},
    {1198, "oPRF"}, {1199, "oLOG"}, {1200, "SndC"}, {1201, "cAdB"}, {1202, "cadB"}, {1203, "obXR"},
    {1204, "obNO"}, {1205, "obSE"},
    // The static cameras shown and kept.
    {883, "cSh1"}, {1206, "cSh2"}, {885, "cSh3"}, {886, "cSh4"}, {887, "cKp1"}, {888, "cKp2"}, {889, "cKp3"},
    {890, "cKp4"},
};

// Gives access to the one map from packed code to identifier. It returns a reference, so repeated
// calls reach the same object and iterators taken from one call can be compared with those of
// another.
const std::unordered_map<uint32_t, int32_t>& codeMap() {
    // A local static is built when control first passes here, once, even if several threads arrive
    // together. Both tables are compile-time constants, so the map can be built even for a call
    // made while other globals are still being initialised. Being const, it can be read afterwards
    // without a lock.
    static const std::unordered_map<uint32_t, int32_t> map = [] {
        // Filled as an ordinary local, since the static itself is const and can't be added to once
        // it exists.
        std::unordered_map<uint32_t, int32_t> m;
        // The key is the code packed into 32 bits, the form in which menu items hold it, so a
        // lookup compares numbers and not strings. The order of kCodeToId has no effect on
        // distinct codes, which is why 541 may follow 368 and the cameras may stand at the end. If
        // one code were listed twice, emplace would keep the first entry and silently ignore the
        // second.
        for (const IdCode& e : kCodeToId) m.emplace(plat::FourCC(e.code), e.id);
        // The finished map is moved or built in place into the static, so the entries are not
        // copied.
        return m;
    }();
    // The reference stays valid until the statics are destroyed at program exit, so callers need
    // not keep a copy.
    return map;
}

}  // namespace

// Looks the code up as it is, without folding case or trimming blanks. The answer -1 is an
// ordinary result that the menu code relies on: itemCommandId then tries to read the code as
// decimal digits, so "539 ", which has no entry, still becomes command 539. If that fails too,
// menuCommand goes on to the items that are filled in while the program runs, such as 'BLOK'.
int32_t Main_ConvertCommandToID(uint32_t code) {
    // Uses find and not the subscript operator, which would insert missing codes and is not
    // available on a const map.
    auto it = codeMap().find(code);
    // The end test must come before the iterator is read, as an unknown code has no entry behind
    // it. For example "faDl" gives 310, while 'tenv' and 'unkn' are in no entry and give -1.
    return it == codeMap().end() ? -1 : it->second;
}

// The way back does not always return the code one started from: "cDel" leads to 310, and 310
// gives "clea". An identifier reached only through its digits, such as 539, has no entry here and
// gives 'unkn'.
uint32_t Main_ConvertIDToCommand(int32_t id) {
    // Answered before the search, which would otherwise stop at the first entry, 300, find no
    // match and give 'unkn'. Converting 'tenv' the other way gives -1 again.
    if (id == -1) return plat::FourCC("tenv");
    // Finds the first entry whose identifier is not below the one asked for. This holds only while
    // kIdToCode is sorted by ascending identifier; an entry added out of place could be missed
    // itself or hide others. Nothing checks the order, and kCodeToId, which is not sorted, can't
    // be used for this search.
    auto it = std::lower_bound(std::begin(kIdToCode), std::end(kIdToCode), id,
                               [](const IdCode& e, int32_t v) { return e.id < v; });
    // The search gives a position, not a match. For 315 it stops at 320, "vovr", and only the
    // comparison of identifiers turns that into 'unkn'. For 2000, above the last entry 1206, it
    // gives the end of the table, so that test must come first to keep the second from reading
    // past the array.
    if (it == std::end(kIdToCode) || it->id != id) return plat::FourCC("unkn");
    // Packed by the same function as the map's keys, so the result can be compared directly with a
    // menu item's code.
    return plat::FourCC(it->code);
}
