# Files of this subsystem (see src/CMakeLists.txt).
list(APPEND TARVO_CORE_SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/project/cp1252.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/project/project_file.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/project/new_project.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/project/line_list.cpp
)
list(APPEND TARVO_UI_SOURCES
)
