# Delay-loaded imports: a DLL named here is loaded when the program first
# calls one of its functions, not when the program starts. Kestrova's
# start-up never calls the folder picker, sockets, the probe or the number
# conversion, so their DLLs (and the DLLs they bring along) stay out of it.
#   kestrova_delay_imports(TARGET DLL...)   e.g. kestrova_delay_imports(lib shell32 ole32)
# MSVC's linker does it itself (/DELAYLOAD). For MinGW, the DLL's own import
# library is turned into a delay-load one with dlltool; the helper that loads
# the DLL on the first call, __delayLoadHelper2, comes with the C runtime.
#
# 32-bit GNU ld drops a delay-load thunk that only dllimport calls (through
# __imp_) refer to, and leaves its pointer null: a call then jumps to address
# 0. Plain calls reach the thunk, which keeps it, so 32-bit MinGW builds turn
# the headers' dllimport off for every target of the directory that includes
# this file, whichever import library a call happens to resolve to.
if(NOT MSVC AND CMAKE_SIZEOF_VOID_P EQUAL 4)
    add_compile_definitions(DECLSPEC_IMPORT=)
endif()
function(kestrova_delay_imports target)
    set_property(GLOBAL APPEND PROPERTY KESTROVA_DELAYED_DLLS ${ARGN})
    foreach(dll IN LISTS ARGN)
        if(MSVC)
            target_link_libraries(${target} PUBLIC ${dll} delayimp)
            target_link_options(${target} INTERFACE /DELAYLOAD:${dll}.dll)
            continue()
        endif()
        find_library(KESTROVA_IMPORT_${dll} NAMES ${dll} REQUIRED NO_CACHE)
        set(delayed ${CMAKE_BINARY_DIR}/delay-imports/lib${dll}_delayed.a)
        add_custom_command(OUTPUT ${delayed}
            COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DDLLTOOL=${CMAKE_DLLTOOL}
                -DPROCESSOR=${CMAKE_SYSTEM_PROCESSOR} -DIMPORTS=${KESTROVA_IMPORT_${dll}} -DDLL=${dll}.dll
                -DOUTPUT=${delayed} -P ${CMAKE_SOURCE_DIR}/cmake/make-delay-import.cmake
            DEPENDS ${KESTROVA_IMPORT_${dll}} ${CMAKE_SOURCE_DIR}/cmake/make-delay-import.cmake
            COMMENT "Delay-load import library for ${dll}.dll"
            VERBATIM)
        add_custom_target(${dll}_delayed DEPENDS ${delayed})
        add_dependencies(${target} ${dll}_delayed)
        target_link_libraries(${target} PUBLIC ${delayed})
    endforeach()
endfunction()

# kestrova_check_imports(TARGET DLL...): after every link, TARGET may import
# directly from the DLLs named only, and the import slot of each function of
# the delay-loaded DLLs must point at its stub (cmake/check-imports.cmake); a
# fault fails the build. MSVC's linker writes the PE delay-import directory
# itself; GNU ld leaves it empty, which is why the check is needed there.
function(kestrova_check_imports target)
    if(MSVC)
        return()
    endif()
    get_property(delayed GLOBAL PROPERTY KESTROVA_DELAYED_DLLS)
    list(TRANSFORM ARGN APPEND .dll OUTPUT_VARIABLE direct)
    # Lists go to the script with "," between items, as ";" would split the argument.
    list(JOIN direct "," direct)
    list(JOIN delayed "," delayed)
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${CMAKE_OBJDUMP} -DEXE=$<TARGET_FILE:${target}> -DDIRECT=${direct}
            -DDELAYED=${delayed} -P ${CMAKE_SOURCE_DIR}/cmake/check-imports.cmake
        VERBATIM)
endfunction()
