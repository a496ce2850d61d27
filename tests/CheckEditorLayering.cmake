# Fails when the wave editor or its tests include the window's own folder or the command line:
# the editor sits below the window, so that its tools are built and tested without it.
file(GLOB_RECURSE sources "${SOURCE_DIR}/src/editor/*.h" "${SOURCE_DIR}/src/editor/*.cpp"
    "${SOURCE_DIR}/tests/editor/*.h" "${SOURCE_DIR}/tests/editor/*.cpp")
set(offenders "")
foreach(f IN LISTS sources)
    file(STRINGS "${f}" hits REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](app|cli)/")
    if(hits)
        file(RELATIVE_PATH rel "${SOURCE_DIR}" "${f}")
        list(APPEND offenders "${rel}")
    endif()
endforeach()
if(offenders)
    message(FATAL_ERROR "The editor includes the window or the command line: ${offenders}")
endif()
