# The pictures of a run. `profile` runs the rod afresh in the folder of the
# program (the build folder, or its configuration's with a multi-
# configuration generator); `plot`, `animation` and `docs_pictures` draw what
# it wrote with the scripts in tools/.
if(rodheat_multi_config)
  set(rodheat_run_dir ${CMAKE_BINARY_DIR}/$<CONFIG>)
else()
  set(rodheat_run_dir ${CMAKE_BINARY_DIR})
endif()
add_custom_target(profile
  COMMAND rodheat
  WORKING_DIRECTORY ${rodheat_run_dir}
  BYPRODUCTS ${rodheat_run_dir}/Zapis.txt
  COMMENT "Running the rod: ${rodheat_run_dir}/Zapis.txt"
  VERBATIM)

find_program(GNUPLOT gnuplot)

# rodheat_drawing(TARGET WHAT [SCRIPT PICTURE]...): TARGET draws each PICTURE
# from the fresh run with tools/SCRIPT.
function(rodheat_drawing target what)
  if(NOT GNUPLOT)
    add_custom_target(${target}
      COMMAND ${CMAKE_COMMAND} -E echo "The ${target} target needs gnuplot (Debian: apt-get install gnuplot-nox); reconfigure once it is installed."
      COMMAND ${CMAKE_COMMAND} -E false
      VERBATIM)
    return()
  endif()
  set(commands)
  set(pictures)
  while(ARGN)
    list(POP_FRONT ARGN script picture)
    list(APPEND commands COMMAND ${GNUPLOT} -c ${PROJECT_SOURCE_DIR}/tools/${script} Zapis.txt ${picture})
    list(APPEND pictures ${picture})
  endwhile()
  add_custom_target(${target} ${commands}
    WORKING_DIRECTORY ${rodheat_run_dir}
    BYPRODUCTS ${pictures}
    COMMENT "Drawing ${what}"
    VERBATIM)
  add_dependencies(${target} profile)
endfunction()

rodheat_drawing(plot "${rodheat_run_dir}/rod.png" plot.gp ${rodheat_run_dir}/rod.png)
rodheat_drawing(animation "${rodheat_run_dir}/rod.gif" animate.gp ${rodheat_run_dir}/rod.gif)
# The pictures in the README, drawn anew into the source tree.
rodheat_drawing(docs_pictures "docs/rod.png and docs/rod.gif"
                plot.gp ${PROJECT_SOURCE_DIR}/docs/rod.png animate.gp ${PROJECT_SOURCE_DIR}/docs/rod.gif)
