# End-to-end journeys on a real terminal (tmux), run by ctest when tmux is installed:
# every tests/e2e/*_journey.sh and *_journeys.sh, given the built binary.
if(QUELBY_TESTS AND TARGET quelby)
  find_program(QUELBY_TMUX tmux)
  if(QUELBY_TMUX)
    file(GLOB journeys CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/e2e/*_journey.sh
         ${CMAKE_SOURCE_DIR}/tests/e2e/*_journeys.sh)
    foreach(script ${journeys})
      get_filename_component(name ${script} NAME_WE)
      add_test(NAME e2e_${name} COMMAND ${script} $<TARGET_FILE:quelby>)
      set_tests_properties(e2e_${name} PROPERTIES TIMEOUT 300)
    endforeach()
  endif()
endif()
