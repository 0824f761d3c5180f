# Helper programs that the x11 tests start as separate X clients. Their
# sources live under peers/, which the test globbing skips.
add_executable(quendrel_keytarget ${CMAKE_CURRENT_SOURCE_DIR}/peers/keytarget/main.cpp)
target_link_libraries(quendrel_keytarget PRIVATE Qt6::Widgets)
# Owns the X selection and the clipboard, and is the source of a drag.
add_executable(quendrel_textsource ${CMAKE_CURRENT_SOURCE_DIR}/peers/textsource/main.cpp)
target_link_libraries(quendrel_textsource PRIVATE Qt6::Widgets)

# Builds the helper with the test program and names its path to it.
function(use_x11_peer test peer definition)
  if(TARGET ${test})
    add_dependencies(${test} ${peer})
    target_compile_definitions(${test} PRIVATE ${definition}="$<TARGET_FILE:${peer}>")
  endif()
endfunction()

use_x11_peer(test_fw_x11 quendrel_keytarget QUENDREL_KEYTARGET)
use_x11_peer(test_servicelist_x11 quendrel_keytarget QUENDREL_KEYTARGET)
use_x11_peer(test_prefill_x11 quendrel_textsource QUENDREL_TEXTSOURCE)
use_x11_peer(test_windows_x11 quendrel_textsource QUENDREL_TEXTSOURCE)

# The organiser's edits under X share the offscreen organiser tests' window
# fixture. Their rows at a human pace wait out real time: each list's run
# as a ctest entry of its own, under its own Xvfb, beside the others.
if(TARGET test_organiser_x11)
  target_sources(test_organiser_x11 PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/organiser_ui/organiser_ui_test.cpp)
  set_tests_properties(test_organiser_x11 PROPERTIES
                       ENVIRONMENT "QUENDREL_TEST_X11=1;GTEST_FILTER=-*AtAHumanPace/*")
  foreach(list Categories UpperLevels LowerLevels)
    add_test(NAME test_organiser_x11_${list}AtAHumanPace
             COMMAND ${CMAKE_SOURCE_DIR}/tools/with-xvfb $<TARGET_FILE:test_organiser_x11>
                     --gtest_filter=${list}AtAHumanPace/*)
    set_tests_properties(test_organiser_x11_${list}AtAHumanPace PROPERTIES LABELS x11 TIMEOUT 600
                         ENVIRONMENT "QUENDREL_TEST_X11=1")
  endforeach()
endif()

# A small X session manager (XSMP) for the tests of the session's end. The
# libraries come with libsm-dev and libice-dev (tools/deps).
find_library(QUENDREL_SM_LIB SM REQUIRED)
find_library(QUENDREL_ICE_LIB ICE REQUIRED)
add_executable(quendrel_session_manager ${CMAKE_CURRENT_SOURCE_DIR}/peers/session_manager/main.c)
target_link_libraries(quendrel_session_manager PRIVATE ${QUENDREL_SM_LIB} ${QUENDREL_ICE_LIB})
set_target_properties(quendrel_session_manager PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)

# The lock under X shares the offscreen lock tests' fixture. Its rows wait
# on a user's pace: the floater's padlock and the idle lock each run as a
# ctest entry of their own, under their own Xvfb, beside the main window's
# padlock.
if(TARGET test_lock_x11)
  target_sources(test_lock_x11 PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/lock/lock_test.cpp)
  set_tests_properties(test_lock_x11 PROPERTIES
                       ENVIRONMENT "QUENDREL_TEST_X11=1;GTEST_FILTER=-*/FloaterPadlock_*:*/IdleLock_*")
  foreach(road FloaterPadlock IdleLock)
    add_test(NAME test_lock_x11_${road}
             COMMAND ${CMAKE_SOURCE_DIR}/tools/with-xvfb $<TARGET_FILE:test_lock_x11>
                     --gtest_filter=*/${road}_*)
    set_tests_properties(test_lock_x11_${road} PROPERTIES LABELS x11 TIMEOUT 600
                         ENVIRONMENT "QUENDREL_TEST_X11=1")
  endforeach()
endif()
