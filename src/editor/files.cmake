# Files of this subsystem (see src/CMakeLists.txt).
list(APPEND TARVO_CORE_SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/editor/numeric_check.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/editor/tab_selection.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/editor/effect_catalogue.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/editor/settings_record.cpp
)
list(APPEND TARVO_UI_SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/editor/main_form.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/editor/main_form_commands.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/editor/applet_size_dialog.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/editor/artwork.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/editor/effect_tabs.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/editor/field_check.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/editor/line_list_view.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/editor/picture_button.cpp
)
# The drawing of the pictures (QtGui only), shared by the windows and the
# build's picture drawing program.
list(APPEND TARVO_ARTWORK_SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/editor/artwork_drawing.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/editor/artwork_store.cpp
)
