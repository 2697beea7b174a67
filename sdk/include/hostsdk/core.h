// Scalar types, enums and host constants shared by the host and every module.
//
// Everything here is plain data: no host call, no global state. Enum values are
// the host's numbers; modules store some of them in containers and files.
#pragma once

#include <cstdint>

using Bool = bool;
using Int32 = int32_t;
using UInt32 = uint32_t;
using Int64 = int64_t;
using UInt64 = uint64_t;
using Float = double;   // every engine value is a double
using Float32 = float;  // only where a caller asks for 32-bit maths
using Char = char;

// Four-character codes pack the first character into the high byte: 'temp' = 0x74656D70.
constexpr Int32 FourCC(const char (&c)[5]) {
  return static_cast<Int32>((static_cast<UInt32>(static_cast<unsigned char>(c[0])) << 24) |
                            (static_cast<UInt32>(static_cast<unsigned char>(c[1])) << 16) |
                            (static_cast<UInt32>(static_cast<unsigned char>(c[2])) << 8) |
                            static_cast<UInt32>(static_cast<unsigned char>(c[3])));
}

// Data-type codes of description levels and GeData.
enum : Int32 {
  DA_NIL = 0,
  DTYPE_GROUP = 1,
  DTYPE_BUTTON = 8,
  DTYPE_SEPARATOR = 11,
  DA_LONG = 15,  // Int32
  DTYPE_LONG = 15,
  DA_LLONG = 16,  // Int64
  DA_REAL = 19,   // Float
  DTYPE_REAL = 19,
  DA_TIME = 22,
  DTYPE_TIME = 22,
  DA_VECTOR = 23,
  DTYPE_VECTOR = 23,
  DA_MATRIX = 25,
  DA_CONTAINER = 27,
  DA_STRING = 130,
  DTYPE_STRING = 130,
  DA_FILENAME = 131,
  DTYPE_FILENAME = 131,
  DA_ALIASLINK = 133,
  DTYPE_BASELISTLINK = 133,
  DTYPE_BOOL = 400006001,
  CUSTOMDATATYPE_PRIORITY = 1009369,
  CUSTOMDATATYPE_SPLINE = 1009060,
};

// Custom GUI ids written to DESC_CUSTOMGUI.
enum : Int32 {
  CUSTOMGUI_BUTTON = 8,
  CUSTOMGUI_SEPARATOR = 11,
  CUSTOMGUI_STRING = 130,
  CUSTOMGUI_BOOL = 400006001,
  CUSTOMGUI_REALSLIDER = 1000489,
  CUSTOMGUI_LINKBOX = 1009415,
};

// Keys of a description entry's attribute container.
enum : Int32 {
  DESC_NAME = 1,
  DESC_SHORT_NAME = 2,
  DESC_MIN = 5,
  DESC_MAX = 6,
  DESC_STEP = 9,
  DESC_UNIT = 12,
  DESC_CYCLE = 14,
  DESC_DEFAULT = 16,
  DESC_SEPARATORLINE = 18,
  DESC_CUSTOMGUI = 21,
  DESC_COLUMNS = 22,
  DESC_MINSLIDER = 27,
  DESC_MAXSLIDER = 28,
  DESC_SCALEH = 30,
  DESC_ATTR_39 = 39,
  DESC_ATTR_40 = 40,
};

// Units (DESC_UNIT).
constexpr Int32 DESC_UNIT_PERCENT = FourCC("fpct");
constexpr Int32 DESC_UNIT_DEGREE = FourCC("fdgr");
constexpr Int32 DESC_UNIT_TIME = FourCC("ffrm");

// Object and node types.
enum : Int32 {
  Olight = 5102,
  Ocamera = 5103,
  Onull = 5140,
  Obase = 5155,  // any object (IsInstanceOf)
  Ocube = 5159,
  Osphere = 5160,
  Tbase = 5600,  // any tag (GetType of a plug-in tag is its plug-in id)
};

// Object, camera and tag parameters.
enum : Int32 {
  ID_BASELIST_NAME = 900,
  OBJECT_REL_POSITION = 903,
  OBJECT_REL_ROTATION = 904,
  OBJECT_REL_SCALE = 905,
  OBJECT_USE_COLOR = 907,
  OBJECT_DISPLAY_COLOR = 908,
  CAMERA_FOCAL_LENGTH = 500,
  CAMERA_APERTURE = 1006,
  CAMERA_FOCUS_DISTANCE = 1010,
  CAMERA_FOCUS_OBJECT = 1130,
  VECTOR_X = 1000,
  VECTOR_Y = 1001,
  VECTOR_Z = 1002,
  EXPRESSION_PRIORITY = 1000998,  // TAG_PRIORITY
  DOCUMENT_FRAME_RATE = 1001,
};

// Node messages.
enum : Int32 {
  MSG_DESCRIPTION_INITUNDO = 5,  // sent once per description build
  MSG_UPDATE = 7,
  MSG_DESCRIPTION_COMMAND = 18,
  MSG_DESCRIPTION_CHECKUPDATE = 19,  // a parameter was set
  MSG_EDIT = 21,                     // double-click
  MSG_DOCUMENTINFO = 1001078,
  MSG_GETCUSTOMICON = 1001090,
  MSG_DRAGANDDROP = 1018756,
};

enum : Int32 {
  MSG_DOCUMENTINFO_TYPE_LOAD = 1001,  // the kind of document information the tag acts on
  DRAGTYPE_ATOMARRAY = 201,
  DRAG_ACCEPT = 4,  // or-ed into DragAndDrop::flags
};

// Module (plug-in) messages.
enum : Int32 {
  C4DPL_INIT_SYS = 0,
  C4DPL_INIT_RESOURCES = 1,  // sent before any resource of the module is used
};

// Tag and command info flags.
enum : Int32 {
  TAG_VISIBLE = 1,
  TAG_EXPRESSION = 8,
  PLUGINFLAG_NONE = 0,
};

// Input state.
constexpr Int32 BFM_INPUT_MOUSE = FourCC("mous");
constexpr Int32 BFM_INPUT_KEYBOARD = FourCC("keyb");
constexpr Int32 BFM_INPUT_CHANNEL = FourCC("ipca");
constexpr Int32 BFM_INPUT_VALUE = FourCC("ipva");
constexpr Int32 BFM_INPUT_QUALIFIER = FourCC("ipqa");
enum : Int32 {
  BFM_INPUT_MOUSELEFT = 1,
  QSHIFT = 1,
  QCTRL = 2,
};

enum : Int32 {
  OPERATINGSYSTEM_WIN = 1,
  OPERATINGSYSTEM_OSX = 2,
  OPERATINGSYSTEM_LINUX = 3,
};

enum : Int32 {
  MODE_OFF = 1,  // SetEditorMode: not drawn in the editor views
};

enum : Int32 {
  SELECTION_NEW = 0,
};

enum class DESCFLAGS_DESC : Int32 { NONE = 0, LOADED = 2 };
enum class DESCFLAGS_GET : Int32 { NONE = 0 };
enum class DESCFLAGS_SET : Int32 { NONE = 0 };
enum class DESCFLAGS_ENABLE : Int32 { NONE = 0 };
constexpr DESCFLAGS_DESC operator|(DESCFLAGS_DESC a, DESCFLAGS_DESC b) {
  return static_cast<DESCFLAGS_DESC>(static_cast<Int32>(a) | static_cast<Int32>(b));
}
constexpr DESCFLAGS_DESC& operator|=(DESCFLAGS_DESC& a, DESCFLAGS_DESC b) { return a = a | b; }
constexpr DESCFLAGS_DESC operator&(DESCFLAGS_DESC a, DESCFLAGS_DESC b) {
  return static_cast<DESCFLAGS_DESC>(static_cast<Int32>(a) & static_cast<Int32>(b));
}

enum class UNDOTYPE : Int32 { CHANGE = 40, NEWOBJ = 44 };
enum class DIRTYFLAGS : Int32 { NONE = 0, DESCRIPTION = 64 };
enum class ROTATIONORDER : Int32 { HPB = 6 };
enum class CCURVE : Int32 { CURVE = 1 };
enum class FINDANIM : Int32 { EXACT = 0, LEFT = 1, RIGHT = 2 };
enum class BUILDFLAGS : Int32 { NONE = 0 };
enum class EXECUTIONFLAGS : Int32 { NONE = 0 };
enum class EXECUTIONRESULT : Int32 { OK = 0 };
enum class DOCUMENTSETTINGS : Int32 { GENERAL = 0 };
enum class FILEOPEN : Int32 { READ = 1, WRITE = 2 };
// Which file errors the host reports in its own error dialog: none, all, or all but a file that cannot be opened.
enum class FILEDIALOG : Int32 { NONE = 0, ANY = 1, IGNOREOPEN = 2 };
enum class FILESELECTTYPE : Int32 { ANYTHING = 0 };
enum class FILESELECT : Int32 { LOAD = 0, SAVE = 1, DIRECTORY = 2 };
enum class ICONFLAG : Int32 { NONE = 0, COPY = 1 };
enum class COPYFLAGS : Int32 { NONE = 0 };

enum : Int32 {
  GE_FCOPY_OVERWRITE = 1,
  GE_FKILL_NONE = 0,
  BROWSEFILES_FLAG_2 = 2,  // the only listing flag modules pass; lists files and folders
  C4D_PATH_PREFS = 1,
};

// Preset files are HyperFiles with this identifier.
constexpr Int32 HYPERFILE_IDENT_TEMP = FourCC("temp");  // 1952804208
