# Environment, table, files, HyperFile, world data, user interface, faults, loader.
set(HOST_SYSTEM_SOURCES
  src/system/host.cpp
  src/system/table.cpp
  src/system/files.cpp
  src/system/hyperfile.cpp
  src/system/world.cpp
  src/system/ui.cpp
  src/system/loader.cpp
)
