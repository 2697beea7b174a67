# Environment, table, files, HyperFile, world data, user interface, faults, loader.
set(HOST_SYSTEM_SOURCES
)
