# Files of this subsystem (see src/CMakeLists.txt).
list(APPEND TARVO_CORE_SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/shell/failure.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/shell/paths.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/shell/profile_file.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/shell/app_settings.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/shell/seams.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/shell/user_files.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/shell/file_filter.cpp
)
list(APPEND TARVO_UI_SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/shell/qt_seams.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/shell/help_viewer.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/shell/folder_list.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/shell/options_dialog.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/shell/splash_artwork.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/shell/splash_screen.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/shell/startup.cpp
)

# The help file lives beside the program.
configure_file(${PROJECT_SOURCE_DIR}/resources/Tarvo.hlp ${CMAKE_BINARY_DIR}/bin/Tarvo.hlp COPYONLY)
# The start-up sound (made by scripts/make-sound.sh) lives beside the program.
configure_file(${PROJECT_SOURCE_DIR}/resources/tarvo.wav ${CMAKE_BINARY_DIR}/bin/tarvo.wav COPYONLY)
