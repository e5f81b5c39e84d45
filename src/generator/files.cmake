# Files of this subsystem (see src/CMakeLists.txt).
list(APPEND TARVO_CORE_SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/generator/value_format.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/generator/tag_builder.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/generator/page_builder.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/generator/class_files.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/generator/player_script.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/generator/tarvo_player.qrc
)
list(APPEND TARVO_UI_SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/generator/compile_dialog.cpp
)

# The player file that the compile message asks the user to copy next to the
# HTML file lives beside the program.
configure_file(${PROJECT_SOURCE_DIR}/resources/tarvo-player.js ${CMAKE_BINARY_DIR}/bin/tarvo-player.js COPYONLY)
