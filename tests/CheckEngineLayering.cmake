# Fails when an engine folder includes another engine folder: each of them sits on document
# and util only, so that any one can be built, tested and replaced without the others. Their
# test folders keep to the same rule.
set(engines edit export process sampler audio)
set(offenders "")
foreach(engine IN LISTS engines)
    file(GLOB_RECURSE sources "${SOURCE_DIR}/src/${engine}/*.h" "${SOURCE_DIR}/src/${engine}/*.cpp"
        "${SOURCE_DIR}/tests/${engine}/*.h" "${SOURCE_DIR}/tests/${engine}/*.cpp")
    set(others ${engines})
    list(REMOVE_ITEM others ${engine})
    list(JOIN others "|" alternatives)
    foreach(f IN LISTS sources)
        file(STRINGS "${f}" hits REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](${alternatives})/")
        if(hits)
            file(RELATIVE_PATH rel "${SOURCE_DIR}" "${f}")
            list(APPEND offenders "${rel}")
        endif()
    endforeach()
endforeach()
if(offenders)
    message(FATAL_ERROR "An engine folder includes another engine folder: ${offenders}")
endif()
