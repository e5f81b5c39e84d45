# Files of this subsystem (see src/CMakeLists.txt).
list(APPEND TARVO_CORE_SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/editor/numeric_check.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/editor/tab_selection.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/editor/effect_catalogue.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/editor/settings_record.cpp
)
list(APPEND TARVO_UI_SOURCES
)
