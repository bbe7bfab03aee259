include(GNUInstallDirs)

# tarnik_core_library(<name> SOURCES <files...> HEADERS <files...>)
# One library of the portable core: the target tarnik_<name>, called
# tarnik::<name> here as in projects that import the installed package. Its
# public headers keep their "<name>/..." include paths under include/tarnik.
function(tarnik_core_library name)
  cmake_parse_arguments(L "" "" "SOURCES;HEADERS" ${ARGN})
  set(target tarnik_${name})
  add_library(${target} STATIC ${L_SOURCES})
  add_library(tarnik::${name} ALIAS ${target})
  set_target_properties(${target} PROPERTIES EXPORT_NAME ${name})
  target_sources(${target} PUBLIC FILE_SET HEADERS BASE_DIRS ${PROJECT_SOURCE_DIR} FILES ${L_HEADERS})
  # The Windows packages hold the DLL and its binding, not the static core.
  if(NOT WIN32)
    install(TARGETS ${target} EXPORT tarnikTargets
            ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT core
            FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/tarnik COMPONENT core)
  endif()
endfunction()
