# install_desktop_program(<program> ID <reverse-DNS id> WINDOW_ICON_SIZE <pixels>
#                         RESOURCE_TARGET <library>)
# Installs a program with what a desktop needs to show it, all kept in data/ beside the calling
# CMakeLists.txt: the menu entry <id>.desktop, the AppStream file <id>.metainfo.xml, the manual
# page <program>.1 and the icon's artwork <id>.svg. The artwork is rendered with rsvg-convert
# into the PNG sizes of the hicolor theme; the rendering at WINDOW_ICON_SIZE is compiled into
# RESOURCE_TARGET as ":/icons/<id>.png", so that the window shows the same picture as the menu.
# Everything goes into the install component <program>, the name of its Debian package.
include(GNUInstallDirs)
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_program(GZIP gzip REQUIRED)

set(DESKTOP_ICON_SIZES 32 48 128 256)

# Compresses <source> into <output> the way Debian wants: best compression, no name or time
# stamp, so that the same source always gives the same bytes.
function(add_gzipped_file output source)
    get_filename_component(name ${output} NAME_WLE)
    get_filename_component(folder ${output} DIRECTORY)
    add_custom_command(OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
        COMMAND ${CMAKE_COMMAND} -E copy ${source} ${folder}/${name}
        COMMAND ${GZIP} -9nf ${folder}/${name}
        DEPENDS ${source}
        VERBATIM)
endfunction()

function(install_desktop_program program)
    cmake_parse_arguments(ARG "" "ID;WINDOW_ICON_SIZE;RESOURCE_TARGET" "" ${ARGN})
    if(NOT ARG_WINDOW_ICON_SIZE IN_LIST DESKTOP_ICON_SIZES)
        message(FATAL_ERROR "${program}: no icon is rendered at ${ARG_WINDOW_ICON_SIZE} pixels")
    endif()
    set(data ${CMAKE_CURRENT_SOURCE_DIR}/data)
    set(artwork ${data}/${ARG_ID}.svg)
    set(rendered ${CMAKE_CURRENT_BINARY_DIR}/icons)

    set(outputs)
    foreach(size IN LISTS DESKTOP_ICON_SIZES)
        set(png ${rendered}/${size}x${size}/${ARG_ID}.png)
        add_custom_command(OUTPUT ${png}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${rendered}/${size}x${size}
            COMMAND ${RSVG_CONVERT} --width ${size} --height ${size} --output ${png} ${artwork}
            DEPENDS ${artwork}
            COMMENT "Rendering the ${size} x ${size} icon of ${program}"
            VERBATIM)
        list(APPEND outputs ${png})
        install(FILES ${png}
                DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
                COMPONENT ${program})
    endforeach()

    set(manual ${CMAKE_CURRENT_BINARY_DIR}/man/${program}.1.gz)
    add_gzipped_file(${manual} ${data}/${program}.1)
    list(APPEND outputs ${manual})
    add_custom_target(${program}_desktop_files ALL DEPENDS ${outputs})

    set(window_icon ${rendered}/${ARG_WINDOW_ICON_SIZE}x${ARG_WINDOW_ICON_SIZE}/${ARG_ID}.png)
    set_source_files_properties(${window_icon} PROPERTIES QT_RESOURCE_ALIAS ${ARG_ID}.png)
    qt_add_resources(${ARG_RESOURCE_TARGET} ${program}_icon PREFIX /icons FILES ${window_icon})

    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT ${program})
    install(FILES ${data}/${ARG_ID}.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT ${program})
    install(FILES ${data}/${ARG_ID}.metainfo.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT ${program})
    install(FILES ${artwork}
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT ${program})
    install(FILES ${manual} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ${program})
endfunction()
