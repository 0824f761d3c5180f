# Helper programs that the x11 tests start as separate X clients. Their
# sources live under peers/, which the test globbing skips.
add_executable(quendrel_keytarget ${CMAKE_CURRENT_SOURCE_DIR}/peers/keytarget/main.cpp)
target_link_libraries(quendrel_keytarget PRIVATE Qt6::Widgets)

if(TARGET test_fw_x11)
  add_dependencies(test_fw_x11 quendrel_keytarget)
  target_compile_definitions(test_fw_x11 PRIVATE
    QUENDREL_KEYTARGET="$<TARGET_FILE:quendrel_keytarget>")
endif()

if(TARGET test_servicelist_x11)
  add_dependencies(test_servicelist_x11 quendrel_keytarget)
  target_compile_definitions(test_servicelist_x11 PRIVATE
    QUENDREL_KEYTARGET="$<TARGET_FILE:quendrel_keytarget>")
endif()
