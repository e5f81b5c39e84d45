# Executables: tarvo-code (command-line front, core only) and tarvo (the program).
if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/app/tarvo_code_main.cpp)
  add_executable(tarvo-code ${CMAKE_CURRENT_SOURCE_DIR}/app/tarvo_code_main.cpp)
  target_link_libraries(tarvo-code PRIVATE tarvo_core)
  install(TARGETS tarvo-code RUNTIME DESTINATION bin)
endif()
if(TARGET tarvo_ui AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/app/tarvo_main.cpp)
  add_executable(tarvo ${CMAKE_CURRENT_SOURCE_DIR}/app/tarvo_main.cpp)
  target_link_libraries(tarvo PRIVATE tarvo_ui)
  install(TARGETS tarvo RUNTIME DESTINATION bin)
  # What the program looks for beside itself: the help file, the start-up sound
  # and the browser player that the compile message names.
  install(FILES ${PROJECT_SOURCE_DIR}/resources/Tarvo.hlp ${PROJECT_SOURCE_DIR}/resources/tarvo.wav
                ${PROJECT_SOURCE_DIR}/resources/tarvo-player.js DESTINATION bin)
endif()
