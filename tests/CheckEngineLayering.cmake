# Fails when an engine folder includes anything of src/ but itself, document and util: the
# engine folders stand side by side on those two, so that any one can be built, tested and
# replaced without the others, and none reaches up into the view, the command line or the
# window. Their test folders keep to the same rule.
set(engines edit export process sampler audio)
file(GLOB folders LIST_DIRECTORIES true RELATIVE "${SOURCE_DIR}/src" "${SOURCE_DIR}/src/*")
set(offenders "")
foreach(engine IN LISTS engines)
    set(forbidden "")
    foreach(folder IN LISTS folders)
        if(IS_DIRECTORY "${SOURCE_DIR}/src/${folder}" AND NOT folder MATCHES "^(${engine}|document|util)$")
            list(APPEND forbidden "${folder}")
        endif()
    endforeach()
    list(JOIN forbidden "|" alternatives)
    file(GLOB_RECURSE sources "${SOURCE_DIR}/src/${engine}/*.h" "${SOURCE_DIR}/src/${engine}/*.cpp"
        "${SOURCE_DIR}/tests/${engine}/*.h" "${SOURCE_DIR}/tests/${engine}/*.cpp")
    foreach(f IN LISTS sources)
        file(STRINGS "${f}" hits REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](${alternatives})/")
        if(hits)
            file(RELATIVE_PATH rel "${SOURCE_DIR}" "${f}")
            list(APPEND offenders "${rel}")
        endif()
    endforeach()
endforeach()
if(offenders)
    message(FATAL_ERROR "An engine folder includes more than document, util and itself: ${offenders}")
endif()
