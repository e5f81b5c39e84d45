# Files of this subsystem (see src/CMakeLists.txt).
list(APPEND TARVO_CORE_SOURCES
)
list(APPEND TARVO_UI_SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/preview/dde_conversation.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/preview/dde_show_file.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/preview/preview.cpp
)
