# cmake -DROOT=<folder> -DLOWER=<files> -DUPPER=<files> -P check_layers.cmake
# Fails when a file of the lower layers (LOWER, ';'-separated, relative to ROOT) includes a file
# of the upper layer (UPPER) or a Qt widget header: the core and link libraries of a program must
# build and be tested without the window.
cmake_minimum_required(VERSION 3.25)
string(REPLACE "," ";" lower "${LOWER}")
string(REPLACE "," ";" upper "${UPPER}")
set(problems "")
foreach(file IN LISTS lower)
    file(STRINGS "${ROOT}/${file}" includes REGEX "^#include [<\"]")
    foreach(line IN LISTS includes)
        string(REGEX REPLACE "^#include [<\"]([^>\"]+)[>\"].*" "\\1" included "${line}")
        if(included IN_LIST upper)
            string(APPEND problems "\n  ${file} includes ${included}, a file of the window layer")
        elseif(included MATCHES "^(QtWidgets/|QWidget|QAbstractButton|QAbstractScrollArea|QApplication|QLineEdit|QPlainTextEdit|QTreeWidget|QMessageBox|QFileDialog|QLabel|QPushButton|QCheckBox|QTableView|QDialog|QMenu)")
            string(APPEND problems "\n  ${file} includes ${included}, a widget header")
        endif()
    endforeach()
endforeach()
if(problems)
    message(FATAL_ERROR "Layer rule broken:${problems}")
endif()
list(LENGTH lower count)
message(STATUS "${count} core and link files include only core and link files")
