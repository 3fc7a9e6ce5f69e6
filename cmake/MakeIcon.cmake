# Draws the program's icon: the reindeer's face from the game's art put into the icon's
# frame (TEMPLATE, where @FACE@ stands), written to OUT_SVG and rasterised by rsvg-convert,
# the asset build's own tool, to OUT_DIR/<size>/NAME.png for each of SIZES.
#   cmake -DFACE=... -DTEMPLATE=... -DOUT_SVG=... -DOUT_DIR=... -DNAME=... -DSIZES="48;64" -P MakeIcon.cmake
cmake_minimum_required(VERSION 3.20)
find_program(RSVG_CONVERT rsvg-convert)
if(NOT RSVG_CONVERT)
  message(FATAL_ERROR "rsvg-convert missing (package librsvg2-bin)")
endif()
file(READ ${FACE} face)
# The face's drawing without its own <svg> element: the icon's nested <svg> gives it a
# place and a view of its own.
string(REGEX REPLACE "^.*<svg[^>]*>" "" face "${face}")
string(REGEX REPLACE "</svg>[ \t\r\n]*$" "" face "${face}")
file(READ ${TEMPLATE} icon)
string(REPLACE "@FACE@" "${face}" icon "${icon}")
file(WRITE ${OUT_SVG} "${icon}")
foreach(size ${SIZES})
  file(MAKE_DIRECTORY ${OUT_DIR}/${size})
  execute_process(COMMAND ${RSVG_CONVERT} --format=png -w ${size} -h ${size} -o ${OUT_DIR}/${size}/${NAME}.png ${OUT_SVG}
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot rasterise the icon at ${size} px")
  endif()
endforeach()
