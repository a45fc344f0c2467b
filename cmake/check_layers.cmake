# cmake -DROOT=<folder> -DCORE=<files> -DLINK=<files> -DGUI=<files> -DSHARED=<includes>
#       -DQT_GUI=<folder> -DQT_WIDGETS=<folder> -DQT_NETWORK=<folder> -P check_layers.cmake
#
# The layer rule of a program's libraries, read from the includes of their files. CORE, LINK and
# GUI are ','-separated files relative to ROOT, each written as an include names it
# ("link/host_link.h"); SHARED are the includes of the project's libraries below them
# ("gbk/gbk_text.h"). The QT_* folders hold the headers of Qt's modules above Qt Core.
#
#   a core file includes only core files, the shared ones and Qt Core;
#   a link file includes only core and link files, the shared ones, Qt Core and Qt Network;
#   so no core or link file includes a window file or a Qt Gui or Qt Widgets header.
#
# Fails with every offending file and include.
cmake_minimum_required(VERSION 3.25)

foreach(list CORE LINK GUI SHARED)
    string(REPLACE "," ";" ${list} "${${list}}")
endforeach()

# What an include names, in words, or nothing for a file the project does not know of.
function(describe_quoted included out)
    if(included IN_LIST CORE)
        set(${out} "a core file" PARENT_SCOPE)
    elseif(included IN_LIST LINK)
        set(${out} "a link file" PARENT_SCOPE)
    elseif(included IN_LIST GUI)
        set(${out} "a window file" PARENT_SCOPE)
    elseif(included IN_LIST SHARED)
        set(${out} "a shared file" PARENT_SCOPE)
    else()
        set(${out} "a file of no library below it" PARENT_SCOPE)
    endif()
endfunction()

# The Qt module above Qt Core whose header an angle include names, or nothing.
function(qt_module_of included out)
    set(${out} "" PARENT_SCOPE)
    foreach(module Gui Widgets Network)
        string(TOUPPER "QT_${module}" folder)
        if(included MATCHES "^Qt${module}/" OR
           (NOT "${${folder}}" STREQUAL "" AND EXISTS "${${folder}}/${included}"
            AND NOT IS_DIRECTORY "${${folder}}/${included}"))
            set(${out} "Qt ${module}" PARENT_SCOPE)
            return()
        endif()
    endforeach()
endfunction()

set(problems "")
foreach(layer core link)
    string(TOUPPER "${layer}" files)
    if(layer STREQUAL "core")
        set(allowed_words "a core file;a shared file")
        set(allowed_modules "")
    else()
        set(allowed_words "a core file;a link file;a shared file")
        set(allowed_modules "Qt Network")
    endif()
    foreach(file IN LISTS ${files})
        if(NOT file MATCHES "\\.(h|cpp)$")
            continue()
        endif()
        file(STRINGS "${ROOT}/${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
        foreach(line IN LISTS includes)
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"].*" "\\1;\\2"
                   parts "${line}")
            list(GET parts 0 bracket)
            list(GET parts 1 included)
            if(bracket STREQUAL "\"")
                describe_quoted("${included}" words)
                if(NOT words IN_LIST allowed_words)
                    string(APPEND problems "\n  ${layer} file ${file} includes ${included}, ${words}")
                endif()
            else()
                qt_module_of("${included}" module)
                if(module AND NOT module IN_LIST allowed_modules)
                    string(APPEND problems
                           "\n  ${layer} file ${file} includes ${included}, a ${module} header")
                endif()
            endif()
        endforeach()
    endforeach()
endforeach()

if(problems)
    message(FATAL_ERROR "Layer rule broken:${problems}")
endif()
list(LENGTH CORE core_count)
list(LENGTH LINK link_count)
message(STATUS "${core_count} core files include only core files and ${link_count} link files "
               "only core and link files; none includes a window file or a Qt Gui or Widgets "
               "header")
