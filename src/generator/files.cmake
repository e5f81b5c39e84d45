# Files of this subsystem (see src/CMakeLists.txt).
list(APPEND TARVO_CORE_SOURCES
)
list(APPEND TARVO_UI_SOURCES
)
