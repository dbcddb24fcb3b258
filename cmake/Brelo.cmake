# brelo_library(<name> [DIR <dir>] [LIBS <targets>...])
# One library (static, or shared with BRELO_SHARED) made of every .cpp/.h under DIR (default: the current folder, not recursing
# into ui/ or other subfolders), so adding a file never needs an edit here.
function(brelo_library name)
  cmake_parse_arguments(ARG "" "DIR" "LIBS" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  file(GLOB sources CONFIGURE_DEPENDS "${ARG_DIR}/*.cpp" "${ARG_DIR}/*.h" "${ARG_DIR}/*.qrc")
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  set(cpps ${sources})
  list(FILTER cpps INCLUDE REGEX "\\.cpp$")
  if(cpps)
    if(BRELO_SHARED)
      add_library(${name} SHARED ${sources})
    else()
      add_library(${name} STATIC ${sources})
    endif()
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src" "${PROJECT_SOURCE_DIR}/tools" "${PROJECT_SOURCE_DIR}/tests")
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  else()
    # Nothing built here yet: an interface library keeps dependants linking.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${PROJECT_SOURCE_DIR}/src" "${PROJECT_SOURCE_DIR}/tools" "${PROJECT_SOURCE_DIR}/tests")
    target_link_libraries(${name} INTERFACE ${ARG_LIBS})
  endif()
endfunction()

# brelo_tests(LIBS <targets>... [LABELS <labels>...])
# One Qt Test executable per tst_*.cpp in the current folder, each registered with CTest, headless.
function(brelo_tests)
  cmake_parse_arguments(ARG "" "" "LIBS;LABELS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp")
  foreach(src IN LISTS tests)
    get_filename_component(t "${src}" NAME_WE)
    get_filename_component(sub "${CMAKE_CURRENT_SOURCE_DIR}" NAME)
    set(target "${sub}_${t}")
    add_executable(${target} "${src}")
    target_link_libraries(${target} PRIVATE Qt6::Test brelo_testsupport ${ARG_LIBS})
    target_compile_definitions(${target} PRIVATE BRELO_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    add_test(NAME ${target} COMMAND ${target})
    set_tests_properties(${target} PROPERTIES TIMEOUT 240
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
      LABELS "${sub};${ARG_LABELS}")
  endforeach()
endfunction()

# brelo_link_assets(<target>): the client finds its fonts and pictures in "assets" beside the
# executable; a link to the source tree's folder puts them there for builds run in place.
function(brelo_link_assets target)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E create_symlink "${PROJECT_SOURCE_DIR}/assets" "$<TARGET_FILE_DIR:${target}>/assets"
    VERBATIM)
endfunction()
