# Files of this subsystem (see src/CMakeLists.txt).
list(APPEND TARVO_CORE_SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/shell/seams.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/shell/user_files.cpp
)
list(APPEND TARVO_UI_SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/shell/folder_list.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/shell/options_dialog.cpp
)
