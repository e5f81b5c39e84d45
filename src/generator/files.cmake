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
