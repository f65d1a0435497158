# Fails when LIBRARIES (a target's link closure, ";"-separated) holds a GUI library of Qt.
foreach(lib IN LISTS LIBRARIES)
    if(lib MATCHES "^Qt6::(Gui|Widgets|WebEngine)")
        message(FATAL_ERROR "${TARGET} links ${lib}")
    endif()
endforeach()
message(STATUS "${TARGET} links no GUI: ${LIBRARIES}")
