# The Win32 layer, the product Kestrova.exe and the tests that run under Wine.

add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0600 WINVER=0x0600)
include(cmake/delay-imports.cmake)
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64")
    set(KESTROVA_MANIFEST_ARCH amd64)
    set(KESTROVA_WINEARCH win64)
else()
    set(KESTROVA_MANIFEST_ARCH X86)
    set(KESTROVA_WINEARCH win32)
endif()

file(GLOB KESTROVA_WIN32_SOURCES CONFIGURE_DEPENDS src/win32/*.cpp)
list(FILTER KESTROVA_WIN32_SOURCES EXCLUDE REGEX "winmain\\.cpp$")
add_library(kestrova_win32 STATIC ${KESTROVA_WIN32_SOURCES})
target_link_libraries(kestrova_win32 PUBLIC kestrova_logic comctl32 advapi32 gdi32 user32 kernel32)
# The folder picker, sockets, the probe and the number conversion: none of them
# is called before the main window shows.
kestrova_delay_imports(kestrova_win32 shell32 ole32 oleaut32 wsock32 ws2_32 iphlpapi)
target_compile_options(kestrova_win32 PRIVATE ${KESTROVA_WARNINGS})

configure_file(src/win32/kestrova.manifest.in ${CMAKE_BINARY_DIR}/kestrova.manifest @ONLY)
configure_file(src/win32/version.h.in ${CMAKE_BINARY_DIR}/generated/version.h @ONLY)
add_executable(Kestrova WIN32 src/win32/winmain.cpp src/win32/kestrova.rc)
target_include_directories(Kestrova PRIVATE ${CMAKE_BINARY_DIR}/generated src/win32)
set_source_files_properties(src/win32/kestrova.rc PROPERTIES
    OBJECT_DEPENDS "${CMAKE_BINARY_DIR}/kestrova.manifest;${CMAKE_SOURCE_DIR}/src/win32/kestrova.ico")
target_link_libraries(Kestrova PRIVATE kestrova_win32)
if(MSVC)
    target_link_options(Kestrova PRIVATE /MANIFEST:NO)  # the resource script embeds ours
endif()
target_compile_options(Kestrova PRIVATE ${KESTROVA_WARNINGS})
set_target_properties(Kestrova PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
# Windows' own DLLs only, as the README lists them; the others delay-loaded.
kestrova_check_imports(Kestrova kernel32 user32 gdi32 advapi32 comctl32 msvcrt)

add_subdirectory(tests/imports)  # the check refuses planted faults

# The stand-in game: records the command line it was given.
add_executable(hl tools/standin/hl.cpp)
target_compile_options(hl PRIVATE ${KESTROVA_WARNINGS})
set_target_properties(hl PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/standin)

# The stand-in game server: answers the server query on 127.0.0.1. Its
# responder also serves the Wine tests of the program's UDP.
add_library(standin_responder STATIC tools/standin/udp_responder.cpp tools/standin/server_script.cpp)
target_include_directories(standin_responder PUBLIC tools/standin)
target_link_libraries(standin_responder PUBLIC wsock32)
target_compile_options(standin_responder PRIVATE ${KESTROVA_WARNINGS})
add_executable(game_server tools/standin/game_server.cpp)
target_link_libraries(game_server PRIVATE standin_responder)
target_compile_options(game_server PRIVATE ${KESTROVA_WARNINGS})
set_target_properties(game_server PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/standin)

# Cross-built tests run under Wine through a wrapper that uses this build's
# own prefix; on Windows they run as they are.
if(CMAKE_CROSSCOMPILING)
    configure_file(scripts/wine-run.in ${CMAKE_BINARY_DIR}/wine-run @ONLY
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)
    set_target_properties(kestrova_unit_tests PROPERTIES CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)
endif()
add_test(NAME unit_and_contract COMMAND kestrova_unit_tests --gtest_brief=1)
# Time-outs well above each test's longest run under Wine (3 s, 40 s, 40 s and 85 s here).
set_tests_properties(unit_and_contract PROPERTIES TIMEOUT 120)

file(GLOB KESTROVA_WIN32_TEST_SOURCES CONFIGURE_DEPENDS tests/win32/*.cpp tests/contract/*.cpp)
if(KESTROVA_WIN32_TEST_SOURCES)
add_executable(kestrova_win32_tests ${KESTROVA_WIN32_TEST_SOURCES})
target_include_directories(kestrova_win32_tests PRIVATE tests src/win32)
target_compile_definitions(kestrova_win32_tests PRIVATE KESTROVA_WIN32_CONTRACTS)
target_link_libraries(kestrova_win32_tests PRIVATE kestrova_win32 kestrova_fakes standin_responder GTest::gmock GTest::gtest_main)
target_compile_options(kestrova_win32_tests PRIVATE ${KESTROVA_WARNINGS})
add_dependencies(kestrova_win32_tests hl)
add_test(NAME win32_integration COMMAND kestrova_win32_tests --gtest_brief=1)
set_tests_properties(win32_integration PROPERTIES TIMEOUT 300)
endif()

# What the end-to-end tests share: driving the real program from outside.
file(GLOB KESTROVA_E2E_HARNESS_SOURCES CONFIGURE_DEPENDS tests/e2e/harness*.cpp)
add_library(kestrova_e2e_harness STATIC ${KESTROVA_E2E_HARNESS_SOURCES})
target_include_directories(kestrova_e2e_harness PUBLIC tests src/win32)
target_link_libraries(kestrova_e2e_harness PUBLIC GTest::gmock user32 advapi32 gdi32)
target_compile_options(kestrova_e2e_harness PRIVATE ${KESTROVA_WARNINGS})

file(GLOB KESTROVA_E2E_SOURCES CONFIGURE_DEPENDS tests/e2e/*_test.cpp)
if(KESTROVA_E2E_SOURCES)
add_executable(kestrova_e2e_tests ${KESTROVA_E2E_SOURCES})
target_link_libraries(kestrova_e2e_tests PRIVATE kestrova_e2e_harness GTest::gtest_main)
target_compile_options(kestrova_e2e_tests PRIVATE ${KESTROVA_WARNINGS})
add_dependencies(kestrova_e2e_tests Kestrova hl)
# The end-to-end tests find Kestrova.exe and the stand-in game beside them.
add_test(NAME end_to_end COMMAND kestrova_e2e_tests --gtest_brief=1)
set_tests_properties(end_to_end PROPERTIES TIMEOUT 600)
endif()

# A test whose Wine session runs in network namespaces of its own: its
# time-out, and a deadline 30 seconds earlier by which its script ends the
# program itself, so that the script's exit still removes the namespaces.
function(kestrova_namespace_test_timeout name seconds)
    math(EXPR deadline "${seconds} - 30")
    set_property(TEST ${name} PROPERTY TIMEOUT ${seconds})
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT KESTROVA_NAMESPACE_DEADLINE=${deadline})
endfunction()

# Join and Play where ping is dropped: the whole Wine session, in a prefix of
# its own, runs in a network namespace made by scripts/without-ping.sh.
if(CMAKE_CROSSCOMPILING)
add_executable(kestrova_no_ping_tests tests/no_ping/join_without_ping_test.cpp)
target_link_libraries(kestrova_no_ping_tests PRIVATE kestrova_e2e_harness GTest::gtest_main iphlpapi wsock32)
target_compile_options(kestrova_no_ping_tests PRIVATE ${KESTROVA_WARNINGS})
add_dependencies(kestrova_no_ping_tests Kestrova hl game_server)
add_test(NAME join_without_ping
    COMMAND ${CMAKE_SOURCE_DIR}/scripts/without-ping.sh ${CMAKE_BINARY_DIR}/wineprefix-noping ${KESTROVA_WINEARCH}
        $<TARGET_FILE:kestrova_no_ping_tests> --gtest_brief=1)
set_tests_properties(join_without_ping PROPERTIES RESOURCE_LOCK wineprefix-noping)
kestrova_namespace_test_timeout(join_without_ping 300)
# The echo's contract where an address drops ping, in the same kind of session.
add_test(NAME echo_without_ping
    COMMAND ${CMAKE_SOURCE_DIR}/scripts/without-ping.sh ${CMAKE_BINARY_DIR}/wineprefix-noping ${KESTROVA_WINEARCH}
        $<TARGET_FILE:kestrova_win32_tests> --gtest_brief=1 --gtest_filter=Win32/EchoContract.*:Win32Echo.*)
set_tests_properties(echo_without_ping PROPERTIES RESOURCE_LOCK wineprefix-noping ENVIRONMENT KESTROVA_PING_DROPPED=1)
kestrova_namespace_test_timeout(echo_without_ping 120)
endif()

# The stand-in game server built for this machine, to serve in the network
# namespaces of the LAN test without Wine.
find_program(KESTROVA_HOST_CXX NAMES c++ g++ clang++ REQUIRED)
set(KESTROVA_HOST_GAME_SERVER ${CMAKE_BINARY_DIR}/standin/game_server_host)
add_custom_command(OUTPUT ${KESTROVA_HOST_GAME_SERVER}
    COMMAND ${KESTROVA_HOST_CXX} -std=c++20 -O2 -pthread -Wall -Wextra -Wpedantic -Wshadow -Wconversion
        -Wno-sign-conversion -Werror -I${CMAKE_SOURCE_DIR}/tools/standin
        ${CMAKE_SOURCE_DIR}/tools/standin/game_server.cpp ${CMAKE_SOURCE_DIR}/tools/standin/udp_responder.cpp
        ${CMAKE_SOURCE_DIR}/tools/standin/server_script.cpp
        -o ${KESTROVA_HOST_GAME_SERVER}
    DEPENDS tools/standin/game_server.cpp tools/standin/udp_responder.cpp tools/standin/udp_responder.h
        tools/standin/server_script.cpp tools/standin/server_script.h
    COMMENT "Stand-in game server for the build machine"
    VERBATIM)
add_custom_target(game_server_host ALL DEPENDS ${KESTROVA_HOST_GAME_SERVER})

# Find LAN Servers on a network of the test's own: the Wine session in a
# namespace bridged to the namespaces of stand-in game servers, made by
# scripts/lan-servers.sh. NotFullJoin only prints the join's times against
# another build: a benchmark, which the README's command runs.
if(CMAKE_CROSSCOMPILING)
add_executable(kestrova_lan_tests tests/lan/lan_servers_test.cpp)
target_include_directories(kestrova_lan_tests PRIVATE src/win32)
target_link_libraries(kestrova_lan_tests PRIVATE kestrova_e2e_harness kestrova_win32 standin_responder GTest::gtest_main
    wsock32 iphlpapi)
target_compile_options(kestrova_lan_tests PRIVATE ${KESTROVA_WARNINGS})
add_dependencies(kestrova_lan_tests Kestrova hl game_server_host)
add_test(NAME lan_servers
    COMMAND ${CMAKE_SOURCE_DIR}/scripts/lan-servers.sh ${CMAKE_BINARY_DIR}/wineprefix-lan ${KESTROVA_WINEARCH}
        ${KESTROVA_HOST_GAME_SERVER} ${CMAKE_SOURCE_DIR}/tests/lan/servers.txt
        $<TARGET_FILE:kestrova_lan_tests> --gtest_brief=1 --gtest_filter=-NotFullJoin.*)
kestrova_namespace_test_timeout(lan_servers 300)
endif()

# Display My IP on a machine of three adapters: the Wine session in a
# namespace of its own, made by scripts/display-ip-network.sh.
if(CMAKE_CROSSCOMPILING)
add_executable(kestrova_display_ip_tests tests/display_ip/display_ip_network_test.cpp)
target_include_directories(kestrova_display_ip_tests PRIVATE src/win32)
target_link_libraries(kestrova_display_ip_tests PRIVATE kestrova_e2e_harness kestrova_win32 GTest::gtest_main wsock32)
target_compile_options(kestrova_display_ip_tests PRIVATE ${KESTROVA_WARNINGS})
add_dependencies(kestrova_display_ip_tests Kestrova hl)
add_test(NAME display_ip_network
    COMMAND ${CMAKE_SOURCE_DIR}/scripts/display-ip-network.sh ${CMAKE_BINARY_DIR}/wineprefix-display-ip
        ${KESTROVA_WINEARCH} $<TARGET_FILE:kestrova_display_ip_tests> --gtest_brief=1)
kestrova_namespace_test_timeout(display_ip_network 300)
endif()

# The program's INI reader and the in-memory profile against
# GetPrivateProfileStringA on 100,000 random files, in worker processes.
add_executable(kestrova_profile_differential tests/differential/profile_differential.cpp)
target_include_directories(kestrova_profile_differential PRIVATE tests src/win32)
target_link_libraries(kestrova_profile_differential PRIVATE kestrova_win32)
target_compile_options(kestrova_profile_differential PRIVATE ${KESTROVA_WARNINGS})
# The same files on every run, so that a failure is the change's and not the
# draw's; run it by hand without the seed for new files each time.
add_test(NAME profile_differential COMMAND kestrova_profile_differential 100000 1)
set_tests_properties(profile_differential PROPERTIES TIMEOUT 600)

# Benchmarks (scripts/bench.sh runs them under Wine): start-up against a
# program that only opens a window, and against the fair floor, which opens
# the main window's look with no logic behind it.
add_executable(minimal_window WIN32 tools/bench/minimal_window.cpp)
target_compile_options(minimal_window PRIVATE ${KESTROVA_WARNINGS})
add_executable(fair_floor WIN32 tools/bench/fair_floor.cpp tools/bench/fair_floor.rc)
target_include_directories(fair_floor PRIVATE ${CMAKE_BINARY_DIR}/generated)
set_source_files_properties(tools/bench/fair_floor.rc PROPERTIES OBJECT_DEPENDS "${CMAKE_BINARY_DIR}/kestrova.manifest")
target_link_libraries(fair_floor PRIVATE comctl32 gdi32 user32)
target_compile_options(fair_floor PRIVATE ${KESTROVA_WARNINGS})
if(NOT MSVC)
    # Stripped, as the released Kestrova.exe is: a loaded image is read in whole.
    target_link_options(minimal_window PRIVATE -s)
    target_link_options(fair_floor PRIVATE -s)
endif()
add_executable(startup_bench tools/bench/startup_bench.cpp)
target_compile_options(startup_bench PRIVATE ${KESTROVA_WARNINGS})
target_link_libraries(startup_bench PRIVATE kestrova_e2e_harness kestrova_win32 psapi)
add_dependencies(startup_bench Kestrova hl minimal_window fair_floor)

# The LAN search on a network of its own (scripts/bench-lan.sh); its name
# keeps it out of the benchmarks that scripts/bench.sh runs on any network.
add_executable(lan_search_benchmark tools/bench/lan_search_benchmark.cpp)
target_include_directories(lan_search_benchmark PRIVATE tests src/win32)
target_compile_options(lan_search_benchmark PRIVATE ${KESTROVA_WARNINGS})
target_link_libraries(lan_search_benchmark PRIVATE kestrova_e2e_harness kestrova_win32)
add_dependencies(lan_search_benchmark Kestrova hl game_server_host)

# The preset menus and saves at 10, 1,000 and 10,000 presets per file, in-process.
add_executable(presets_bench tools/bench/presets_bench.cpp)
target_include_directories(presets_bench PRIVATE src/win32)
target_link_libraries(presets_bench PRIVATE kestrova_win32 kestrova_fakes)
target_compile_options(presets_bench PRIVATE ${KESTROVA_WARNINGS})
