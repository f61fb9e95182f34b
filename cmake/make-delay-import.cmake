# Makes a delay-load import library from an ordinary MinGW import library:
# every function the import library names, in a .def file for dlltool.
#   cmake -DNM= -DDLLTOOL= -DPROCESSOR=i686|x86_64 -DIMPORTS=libX.a -DDLL=X.dll -DOUTPUT=libX_delayed.a -P make-delay-import.cmake
execute_process(COMMAND ${NM} ${IMPORTS} OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
# A function has a thunk (T) beside its import pointer; data has only the pointer.
# 32-bit names carry a leading underscore and, for stdcall, an @size suffix.
if(PROCESSOR STREQUAL "x86_64")
    set(prefix "")
    set(machine i386:x86-64)
    set(kill_at "")
else()
    set(prefix "_")
    set(machine i386)
    set(kill_at --kill-at)
endif()
string(REGEX MATCHALL " T ${prefix}[^\r\n]+" thunks "${symbols}")
set(def "LIBRARY ${DLL}\nEXPORTS\n")
foreach(thunk IN LISTS thunks)
    string(REGEX REPLACE "^ T ${prefix}" "" name "${thunk}")
    string(APPEND def "    ${name}\n")
endforeach()
get_filename_component(folder ${OUTPUT} DIRECTORY)
file(WRITE ${OUTPUT}.def "${def}")
execute_process(COMMAND ${DLLTOOL} --machine ${machine} ${kill_at} --input-def ${OUTPUT}.def --dllname ${DLL}
                        --output-delaylib ${OUTPUT} WORKING_DIRECTORY ${folder} COMMAND_ERROR_IS_FATAL ANY)
