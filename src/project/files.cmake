# Files of this subsystem (see src/CMakeLists.txt).
list(APPEND TARVO_CORE_SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/project/line_list.cpp
)
list(APPEND TARVO_UI_SOURCES
)
