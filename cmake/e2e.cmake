# End-to-end journeys on a real terminal (tmux), run by ctest when tmux is installed.
# Included from the root CMakeLists.txt after the quelby target and enable_testing().
if(QUELBY_TESTS AND TARGET quelby)
  find_program(QUELBY_TMUX tmux)
  if(QUELBY_TMUX)
    add_test(NAME e2e_frame COMMAND ${CMAKE_SOURCE_DIR}/tests/e2e/frame_journeys.sh $<TARGET_FILE:quelby>)
    set_tests_properties(e2e_frame PROPERTIES TIMEOUT 300)
  endif()
endif()
