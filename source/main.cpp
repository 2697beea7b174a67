// Module entry: version window, banner and registration of the tag and the camera loader.
#include "CameraLoader.h"
#include "tag/VorbinCam.h"

namespace {

constexpr Float kVersion = 1.015;
// The host generations this build runs in, inclusive at both ends.
constexpr Int32 kMinHostVersion = 20000;
constexpr Int32 kMaxHostVersion = 21000;

const char* const kPluginName = "VorbinCam";
const char* const kDescriptionName = "VorbinCam";
const char* const kIconName = "Vorbin_Cam_Icon.png";

String EditionText(Int32 edition) {
  static const char* const kEditions[] = {
      "Prime",
      "Bodypaint",
      "Studio",
      "Visualize",
      "Broadcast",
      "Benchmark",
      "Updater",
      "Installer",
      "New Client",
      "Net Server 3",
      "Net Server Unlimited",
      "Unknown",
      "License Server",
  };
  constexpr Int32 count = static_cast<Int32>(sizeof(kEditions) / sizeof(kEditions[0]));
  return edition >= 0 && edition < count ? String(kEditions[edition]) : String();
}

String OsText(Int32 os) {
  switch (os) {
    case OPERATINGSYSTEM_WIN:
      return "Windows";
    case OPERATINGSYSTEM_OSX:
      return "OS X";
    case OPERATINGSYSTEM_LINUX:
      return "LINUX";
    default:
      return String();
  }
}

}  // namespace

Bool RegisterVorbinCamClass() {
  const String banner = String("VorbinCam V(") + String::FloatToString(kVersion, -1, -3) + "), " +
                        String::IntToString(GetC4DVersion()) + " " + EditionText(GeGetVersionType()) + ", " +
                        OsText(GeGetCurrentOS());
  maxon::ApplicationOutput(banner);
  return RegisterTagPlugin(TAG_PLUGIN_ID, kPluginName, TAG_VISIBLE | TAG_EXPRESSION, VorbinCamClass::Alloc,
                           kDescriptionName, AutoBitmap(kIconName), 0);
}

Bool RegisterVorbinCamLoader() {
  return RegisterCommandPlugin(COMMAND_PLUGIN_ID, kPluginName, PLUGINFLAG_NONE, AutoBitmap(kIconName), String(),
                               VorbinCommand::Alloc());
}

Bool PluginStart() {
  maxon::ApplicationOutput("VORBIN CAM");
  const Int32 version = GetC4DVersion();
  if (version > kMaxHostVersion || version < kMinHostVersion) {
    // Loaded but inert: a host outside the window gets no tag and no command, and no error either.
    maxon::ApplicationOutput("BREAKING FOR SOME REASON");
    return true;
  }
  // The command creates tags, so it is offered only when the tag is.
  if (!RegisterVorbinCamClass()) return false;
  return RegisterVorbinCamLoader();
}

void PluginEnd() {}

Bool PluginMessage(Int32 id, void* data) {
  (void)data;
  switch (id) {
    case C4DPL_INIT_SYS:
      return true;
    case C4DPL_INIT_RESOURCES:
      return g_resource.Init();
    default:
      return false;
  }
}
