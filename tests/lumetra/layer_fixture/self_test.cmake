# cmake -DCHECK=<check_layers.cmake> -DFIXTURE=<this folder> -DQT_GUI=... -DQT_WIDGETS=...
#       -DQT_NETWORK=... -P self_test.cmake
#
# The layer check on a fixture: the files that keep the rule pass it, and each file that breaks
# it fails it with every offending include named, and with nothing else.
cmake_minimum_required(VERSION 3.25)

set(good_core codec/good_core.h codec/other_core.h)
set(good_link link/good_link.h link/other_link.h)

function(run_check core link out_result out_errors)
    list(JOIN core "," core)
    list(JOIN link "," link)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -DROOT=${FIXTURE} -DCORE=${core} -DLINK=${link}
                -DGUI=window/window_part.h -DSHARED=gbk/gbk_text.h -DQT_GUI=${QT_GUI}
                -DQT_WIDGETS=${QT_WIDGETS} -DQT_NETWORK=${QT_NETWORK} -P ${CHECK}
        RESULT_VARIABLE result ERROR_VARIABLE errors OUTPUT_VARIABLE output)
    set(${out_result} "${result}" PARENT_SCOPE)
    set(${out_errors} "${errors}${output}" PARENT_SCOPE)
endfunction()

set(failures "")

run_check("${good_core}" "${good_link}" result errors)
if(NOT result EQUAL 0)
    string(APPEND failures "\nthe files that keep the rule failed it:\n${errors}")
endif()

set(expected_core
    "core file codec/bad_core.cpp includes desktop/gbk_text_entry.h, a file of no library below it"
    "core file codec/bad_core.cpp includes link/good_link.h, a link file"
    "core file codec/bad_core.cpp includes window/window_part.h, a window file"
    "core file codec/bad_core.cpp includes QColor, a Qt Gui header"
    "core file codec/bad_core.cpp includes QTcpSocket, a Qt Network header"
    "core file codec/bad_core.cpp includes QWidget, a Qt Widgets header"
    "core file codec/bad_core.cpp includes QtWidgets/QLabel, a Qt Widgets header")
set(expected_link
    "link file link/bad_link.cpp includes support/host_window_fixture.h, a file of no library below it"
    "link file link/bad_link.cpp includes window/window_part.h, a window file"
    "link file link/bad_link.cpp includes QAbstractScrollArea, a Qt Widgets header"
    "link file link/bad_link.cpp includes QPainter, a Qt Gui header")

foreach(bad core link)
    if(bad STREQUAL "core")
        run_check("${good_core};codec/bad_core.cpp" "${good_link}" result errors)
    else()
        run_check("${good_core}" "${good_link};link/bad_link.cpp" result errors)
    endif()
    if(result EQUAL 0)
        string(APPEND failures "\nthe bad ${bad} file passed")
    endif()
    string(REGEX MATCHALL "(core|link) file [^\n]*" found "${errors}")
    if(NOT found STREQUAL expected_${bad})
        list(JOIN expected_${bad} "\n  " wanted)
        list(JOIN found "\n  " got)
        string(APPEND failures "\nthe bad ${bad} file is reported as\n  ${got}\ninstead of\n  ${wanted}")
    endif()
endforeach()

if(failures)
    message(FATAL_ERROR "The layer check does not check:${failures}")
endif()
message(STATUS "The layer check passes the files that keep the rule and names every include "
               "that breaks it")
