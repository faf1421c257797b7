# The program in the build tree carries the default parameter record behind its
# image, so that it starts as an installed program. The tool truncates to the bare
# image first, so running it again is harmless.
if(TARGET paramrec)
  add_custom_command(TARGET vimora POST_BUILD
    COMMAND $<TARGET_FILE:paramrec> append-default $<TARGET_FILE:vimora>
    COMMENT "Appending the default parameter record to vimora")
  add_dependencies(vimora paramrec)
endif()

# Sample catalogue beside the program: cmake --build build --target sample_catalogue
if(TARGET gen-sample-catalogue)
  add_custom_target(sample_catalogue
    COMMAND $<TARGET_FILE:gen-sample-catalogue> --out ${CMAKE_BINARY_DIR}
    DEPENDS gen-sample-catalogue
    COMMENT "Writing the sample catalogue db61.zip and images.zip")
endif()
