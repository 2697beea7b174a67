// vchost --help: the reference a person reads at the terminal.
#include "command_line.h"

namespace vchost {

// Hands back the whole reference text as one string literal in static storage, so the caller may
// keep the pointer and has nothing to free. main prints it to standard output when the parsed
// command is "help" and returns before RunSession, so that path starts no session. The commands,
// options, defaults, exit statuses and scene fields are plain text that nothing here ties to the
// code that carries them out, so a change there needs the same change here by hand. The column
// list of the rows, for one, is written a second time in CsvHeader.
const char* HelpText() {
  // A raw literal: line breaks, quotes and backslashes print as typed, so the layout here is the
  // layout on the terminal. Its delimiter is empty, so the first closing parenthesis directly
  // followed by a double quote ends the text; a new example holding that pair would cut it short
  // and break the build unless a delimiter is added at both ends. The text starts on this line,
  // right after the parenthesis, so that the output has no blank first line, and its last line
  // break is the one that ends the output, as main adds none.
  return R"(vchost: the headless host. Loads the modules, reads a scene file, does what it
says as a user would, and prints what the cameras did.

Usage:
  vchost [options] play SCENE [--frames LIST] [--csv FILE]
      Plays the document frame by frame and prints one row per frame for each
      camera that carries a plug-in tag. LIST: runs A:B or single frames A,
      comma separated, in either direction (e.g. 0:3,10:12 jumps from 3 to 10);
      default: the document's range. The scene's actions are not carried out.
  vchost [options] run SCENE [--csv FILE]
      Carries out the scene's actions in order; "play" and "goto" print rows.
  vchost [options] save SCENE OUT
      Builds the document and writes it to OUT as a scene file (parameters,
      tracks, keys and tag containers included) that vchost loads again.
  vchost [options] dump SCENE [--tag OBJECT]
      Prints the data container (ID, type, value per entry) of the plug-in tag
      on OBJECT, or of every plug-in tag.
  vchost preset FILE
      Prints a preset file's container as the module reads it (identifier 'temp');
      bytes after the container, which the module does not read, give a [warning].
  vchost --help

Options:
  --prefs DIR        preferences folder (default ~/.vchost/prefs); DIR/../plugins
                     is the user plug-ins folder
  --plugins DIR      also load the modules in DIR (may be repeated)
  --modules DIR      load the modules in DIR only (not plugins/ beside vchost nor
                     the user plug-ins folder): a scratch copy of a module alone
  --host-version N   host version the modules see (default 20026)
  --edition N        host edition (default 0)
  --os N             operating system: 1 Windows, 2 macOS, 3 Linux (default 3)
  --csv FILE         also write the rows to FILE, with a header line

Modules: every *.so below plugins/ beside vchost and below the user plug-ins
folder (or below the --modules folder instead), and below each --plugins folder.

Output: rows "camera,frame,x,y,z,h,p,b,focal,focus" (position, rotation h p b in
degrees, focal length, focus distance; each value in the shortest text that
reads back to the same double, each row written as it is made); every other
line starts with a tag in
brackets: [module] [console] [host] [action] [dialog] [status] [web] [folder]
[saved] [warning]. Errors go to stderr as FILE:LINE:COLUMN: /json/pointer: what.
Modules that fail to load are reported on stderr and left out.
Exit status: 0 done, 1 a file could not be written (the output too; the --csv
file is still written whole), 2 a bad command line, a bad scene or preset file
(an action naming something that is not there included).

Scene file (JSON; unknown fields are errors; relative paths start at the scene
file's folder):
  { "version": 1,
    "document": { "fps": 30, "minFrame": 0, "maxFrame": 90, "frame": 0,
                  "view": true | false | "OBJECT",   the active view, its camera
                  "activeObject": "OBJECT", "activeTag": TAG },
    "objects": [ OBJECT, ... ],
    "actions": [ ACTION, ... ] }
  OBJECT   { "type": "camera" | "null" | "cube" | "light" (or 5103 5140 5159 5102),
             "name": "Cam", "ref": "R" (what links use when names repeat),
             "position": [x, y, z], "rotation": [h, p, b] (degrees), "scale": [x, y, z],
             "editorMode": N, "params": { "ID": VALUE, ... }, "tracks": [ TRACK, ... ],
             "tags": [ TAGSPEC, ... ], "children": [ OBJECT, ... ] }
  TAGSPEC  { "type": "PluginName" | ID, "name": "...",
             "container": { "ID": VALUE, ... }, "containerId": N   (replaces the
                                                  new tag's whole container)
             "params": { "ID": VALUE, ... },  (set one by one, after the
                                               document's first evaluation)
             "tracks": [ TRACK, ... ] }
  TRACK    { "param": ID | [ID, ID] | [[ID, DTYPE, CREATOR], ...], "keys": [ KEY, ... ] }
  KEY      { "frame": N | "seconds": S, "value": X, "step": true, "data": VALUE }
  VALUE    3.5 (Float) | true (Bool) | "text" | [x, y, z] (Vector) | null (none)
           | {"int": N} | {"int64": N} | {"float": X | "nan" | "inf" | "-inf"}
           | {"bool": B} | {"vector": [x, y, z]} | {"matrix": [off, v1, v2, v3]}
           | {"string": S} | {"filename": PATH} | {"frames": N}
           | {"seconds": S | [NUMERATOR, DENOMINATOR]} | {"link": "OBJECT" | null}
           | {"container": { "ID": VALUE, ... }, "id": N}
           | {"priority": {"priority": N, "mode": N, "cameraDependent": B}}
           | {"spline": [ {"pos": [x, y, z], "left": [...], "right": [...], "flags": N}, ... ]}
           A parameter takes the type its description gives: a bare number is
           whole frames for a time, an Int32 for an integer, "nan", "inf" and
           "-inf" are numbers for a real; a value that does not fit (a text
           for a real, a number for a link) is an error.
  TAG      "OBJECT" (its first plug-in tag) | {"object": "OBJECT", "index": N (its
           N-th tag, from 0)}; left out: the document's only plug-in tag.
  ACTION   {"do": "play", "frames": "0:30"}             play (default: the range)
           {"do": "goto", "frame": 12}                  scrub to a frame
           {"do": "command", "command": "NAME" | ID}    run a command ("Camera": 5103)
           {"do": "button", "tag": TAG, "id": ID}       press a button (not when
                                                        greyed, unless "force": true)
           {"do": "set", "tag": TAG, "params": { "ID": VALUE, ... }}
           {"do": "doubleclick", "tag": TAG}
           {"do": "drop", "tag": TAG, "objects": ["OBJECT", ...], "shift": B, "ctrl": B}
           {"do": "answer", "questions": [B, ...], "renames": ["name" | null, ...],
                  "folders": ["path" | null, ...]}      answers for the next dialogs
                                                        (null: cancel)
           {"do": "input", "shift": B, "ctrl": B, "mouse": B, "fails": B}
           {"do": "docinfo", "tag": TAG, "kind": 1001}  document information (to
                                                        every plug-in tag without "tag")
           {"do": "icon", "tag": TAG}                   ask for the tag's icon
           {"do": "delete", "object": "OBJECT"}         delete an object (undoable)
           {"do": "save", "file": "out.json"}           write the document
           {"do": "undo"}   {"do": "redo"}
           {"do": "dump", "tag": TAG}                   print a tag's container
           {"do": "interface", "tag": TAG, "id": ID}    print the tag's interface
                                                        (tabs, entries, values, menus,
                                                        greyed entries; "id": one)
           {"do": "objects"}                            print the objects, the view,
                                                        the selection, tracks, keys
           {"do": "catalogue", "tag": TAG}              print the Category and Preset
                                                        menus and the preset applied
           {"do": "preset", "tag": TAG, "category": "C", "name": "N"}
                                                        choose a preset from the menus

As a host would: a scene that adds tags is evaluated once before their params
are set; after loading, every plug-in tag loaded from a saved container gets
the document-information message (kind 1001, load); acting on a tag selects it; the selected tag's
description is built (the attribute manager shows it) after loading and after
every action.
)";
}

}  // namespace vchost
