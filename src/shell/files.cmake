# Files of this subsystem (see src/CMakeLists.txt).
list(APPEND TARVO_CORE_SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/shell/seams.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/shell/user_files.cpp
)
list(APPEND TARVO_UI_SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/shell/qt_seams.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/shell/help_viewer.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/shell/folder_list.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/shell/options_dialog.cpp
)

# The help file lives beside the program.
configure_file(${PROJECT_SOURCE_DIR}/resources/Tarvo.hlp ${CMAKE_BINARY_DIR}/bin/Tarvo.hlp COPYONLY)
