# add_qt_test(<name> SOURCES <files...> LIBRARIES <targets...> [THREADS])
# One Qt Test program, registered with CTest and run on the offscreen platform so that
# widget tests need no display. THREADS marks a test that runs the host link's threads: it is
# labelled "threads" and built by the target thread_tests, which the tsan preset builds and
# runs alone.
function(add_qt_test name)
    cmake_parse_arguments(ARG "THREADS" "" "SOURCES;LIBRARIES" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBRARIES})
    add_test(NAME ${name} COMMAND ${name})
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    if(ARG_THREADS)
        set_property(TEST ${name} APPEND PROPERTY LABELS threads)
        if(NOT TARGET thread_tests)
            add_custom_target(thread_tests)
        endif()
        add_dependencies(thread_tests ${name})
    endif()
endfunction()
