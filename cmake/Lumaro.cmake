# Shared helpers for the module libraries and their tests.

set(LUMARO_WARNINGS -Wall -Wextra -Wno-unused-parameter)
set(LUMARO_PCH_HEADERS <QtCore/QtCore> <functional> <memory> <optional> <string> <vector>)
set(LUMARO_PCH_GUI_HEADERS <QtCore/QtCore> <QtGui/QtGui> <QtWidgets/QtWidgets> <functional> <memory> <optional> <string> <vector>)

# lumaro_module(name DIR dir [GUI] [LIBS ...]): a static library from every source under dir
# (globbed, so adding a file needs no edit here).
function(lumaro_module name)
  cmake_parse_arguments(M "GUI" "DIR" "LIBS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${M_DIR}/*.cpp ${M_DIR}/*.h ${M_DIR}/*.c)
  foreach(ex IN LISTS M_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${ex}")
  endforeach()
  if(NOT sources)
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${stub} "namespace { [[maybe_unused]] int empty_module_anchor; }\n")
    set(sources ${stub})
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
  target_compile_options(${name} PRIVATE ${LUMARO_WARNINGS})
  target_link_libraries(${name} PUBLIC ${M_LIBS})
  if(M_GUI AND TARGET lumaro_pch_gui)
    # One precompiled header for every GUI module: same flags, so one build of it serves all.
    target_precompile_headers(${name} REUSE_FROM lumaro_pch_gui)
  elseif(M_GUI)
    target_precompile_headers(${name} PRIVATE ${LUMARO_PCH_GUI_HEADERS})
  else()
    target_precompile_headers(${name} PRIVATE ${LUMARO_PCH_HEADERS})
  endif()
endfunction()

# lumaro_test(name DIR dir LIBS ...): one GoogleTest executable per module, registered three times
# with CTest by label. Suites named X11* need a real X server, DBus* a private bus; the rest run
# offscreen.
function(lumaro_test name)
  cmake_parse_arguments(T "" "DIR" "LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${T_DIR}/*.cpp ${T_DIR}/*.h)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_compile_options(${name} PRIVATE ${LUMARO_WARNINGS})
  target_link_libraries(${name} PRIVATE ${T_LIBS} lumaro_test_support)
  target_precompile_headers(${name} REUSE_FROM lumaro_pch_test)
  # Tests look resources up in the bundles beside them.
  add_dependencies(${name} Kestrin_Kestrin_bundle Sonvel_Sonvel_bundle)
  add_test(NAME ${name}.unit COMMAND ${name} --gtest_filter=-X11*:DBus*)
  # Renderings of views no program window hosts land here for a person to look at.
  set_tests_properties(${name}.unit PROPERTIES LABELS unit
    ENVIRONMENT "LUMARO_TEST_LABEL=unit;LUMARO_CONTACT_SHEET_DIR=${PROJECT_BINARY_DIR}/contact-sheets"
    TIMEOUT 300)
  add_test(NAME ${name}.x11 COMMAND ${name} --gtest_filter=X11*)
  set_tests_properties(${name}.x11 PROPERTIES LABELS x11 ENVIRONMENT "LUMARO_TEST_LABEL=x11"
    RESOURCE_LOCK xdisplay TIMEOUT 600)
  add_test(NAME ${name}.dbus COMMAND ${name} --gtest_filter=DBus*)
  set_tests_properties(${name}.dbus PROPERTIES LABELS dbus ENVIRONMENT "LUMARO_TEST_LABEL=dbus"
    RESOURCE_LOCK sessionbus TIMEOUT 300)
endfunction()

# lumaro_bundle(name dir): copies a resource bundle beside the executables (bin/<name>.bundle)
# on every build and installs it under the data folder's lumaro.
function(lumaro_bundle name dir)
  add_custom_target(${name}_bundle ALL
    COMMAND ${CMAKE_COMMAND} -DSRC=${dir} -DDST=${PROJECT_BINARY_DIR}/bin/${name}.bundle
            -P ${PROJECT_SOURCE_DIR}/cmake/CopyBundle.cmake
    COMMENT "Copying ${name}.bundle")
  install(DIRECTORY ${dir}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/lumaro/${name}.bundle OPTIONAL)
endfunction()

# lumaro_pch_holder(name EXECUTABLE|LIBRARY LIBS ... HEADERS ...): a target that only builds a
# precompiled header for others to reuse. It links what its users link, so its flags match theirs.
function(lumaro_pch_holder name)
  cmake_parse_arguments(H "EXECUTABLE" "" "LIBS;HEADERS" ${ARGN})
  set(src ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
  if(H_EXECUTABLE)
    file(WRITE ${src} "int main() { return 0; }\n")
    add_executable(${name} EXCLUDE_FROM_ALL ${src})
  else()
    file(WRITE ${src} "namespace { [[maybe_unused]] int pch_holder_anchor; }\n")
    add_library(${name} STATIC ${src})
  endif()
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
  target_compile_options(${name} PRIVATE ${LUMARO_WARNINGS})
  target_link_libraries(${name} PRIVATE ${H_LIBS})
  target_precompile_headers(${name} PRIVATE ${H_HEADERS})
endfunction()
