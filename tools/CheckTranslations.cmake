# Fails when a translation of the window is not complete and current: a .ts file with an
# unfinished, obsolete or vanished entry, or one that lupdate would change (a text added to or
# changed in the sources and not yet in the file). Run by ctest (translations_current) as
#   cmake -DLUPDATE=<lupdate> -DSOURCES_FILE=<list of sources> -DTS_DIR=<app/translations>
#         -DWORK_DIR=<scratch folder> -P CheckTranslations.cmake
# The fix: `cmake --build build --target update_translations`, then translate what it marks.
file(READ "${SOURCES_FILE}" sources)
file(GLOB ts_files "${TS_DIR}/*.ts")
if(NOT ts_files)
  message(FATAL_ERROR "no .ts files in ${TS_DIR}")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(failed FALSE)
set(copies)
foreach(ts IN LISTS ts_files)
  get_filename_component(name "${ts}" NAME)
  file(READ "${ts}" text)
  foreach(mark unfinished obsolete vanished)
    string(REGEX MATCHALL "<translation[^>]*type=\"${mark}\"" found "${text}")
    list(LENGTH found count)
    if(count GREATER 0)
      message(SEND_ERROR "${name}: ${count} ${mark} entries")
      set(failed TRUE)
    endif()
  endforeach()
  configure_file("${ts}" "${WORK_DIR}/${name}" COPYONLY)
  list(APPEND copies "${WORK_DIR}/${name}")
endforeach()
# The same options as the update_translations target (app/CMakeLists.txt).
execute_process(
  COMMAND "${LUPDATE}" -silent -no-obsolete -locations none -source-language ru ${sources}
          -ts ${copies}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "lupdate failed (${result}): ${output}")
endif()
foreach(ts IN LISTS ts_files)
  get_filename_component(name "${ts}" NAME)
  file(READ "${ts}" before)
  file(READ "${WORK_DIR}/${name}" after)
  if(NOT before STREQUAL after)
    message(SEND_ERROR "${name} is out of date with the sources: run "
                       "`cmake --build <build> --target update_translations` and translate "
                       "the new entries")
    set(failed TRUE)
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "the translations are not complete and current")
endif()
message(STATUS "${CMAKE_CURRENT_LIST_FILE}: every translation is complete and current")
