# luma_freeimage_module(<target>)
# The program never links FreeImage: it loads Plugins_64/FreeImage_64.lml
# from beside its executable at run time, and runs it inside the FreeImage
# host program (lumaretique-freeimage), which it finds beside the library.
# After each build of <target> both are made links in that folder, to the
# system's libfreeimage (Debian's libfreeimage3) and to the host built here,
# when the library is installed; without it the program runs without
# FreeImage.
function(luma_freeimage_module target)
  find_library(LUMA_FREEIMAGE_LIBRARY NAMES libfreeimage.so.3 freeimage)
  if(NOT LUMA_FREEIMAGE_LIBRARY)
    message(STATUS "FreeImage not found: ${target} runs without it")
    return()
  endif()
  set(folder $<TARGET_FILE_DIR:${target}>/Plugins_64)
  add_dependencies(${target} lumaretique-freeimage)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${CMAKE_COMMAND} -E create_symlink ${LUMA_FREEIMAGE_LIBRARY} ${folder}/FreeImage_64.lml
    COMMAND ${CMAKE_COMMAND} -E create_symlink $<TARGET_FILE:lumaretique-freeimage> ${folder}/lumaretique-freeimage
    VERBATIM)
endfunction()
