# Run by `cmake --install`: brings the prefix's MIME database and its index of
# which desktop entry opens which type up to date, as a package's triggers
# would. File managers read those two, not the installed files themselves. A
# staged install (DESTDIR, as in a package build) leaves it to the package.
if(NOT "$ENV{DESTDIR}" STREQUAL "")
  return()
endif()

function(quendrel_update_cache tool folder)
  set(path "${CMAKE_INSTALL_PREFIX}/${QUENDREL_DATADIR}/${folder}")
  find_program(program ${tool} NO_CACHE)
  if(NOT program)
    message(STATUS "${tool} not found: run `${tool} ${path}` once it is installed")
    return()
  endif()
  execute_process(COMMAND ${program} ${path} RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(WARNING "${tool} ${path} failed: ${errors}")
  endif()
endfunction()

quendrel_update_cache(update-mime-database mime)
quendrel_update_cache(update-desktop-database applications)
