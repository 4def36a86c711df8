# On Windows every program gets the application icon and a version resource (Explorer's "Details" tab).
if(WIN32)
    find_program(RSVG_CONVERT rsvg-convert REQUIRED)
    find_program(ICOTOOL icotool REQUIRED)
    set(QUILLERBY_ICO ${CMAKE_BINARY_DIR}/windows/quillerby.ico)
    set(ico_pngs)
    foreach(size 16 24 32 48 64 128 256)
        set(png ${CMAKE_BINARY_DIR}/windows/app-${size}.png)
        add_custom_command(OUTPUT ${png}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/windows
            COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${PROJECT_SOURCE_DIR}/resources/icons/app.svg
            DEPENDS ${PROJECT_SOURCE_DIR}/resources/icons/app.svg VERBATIM)
        list(APPEND ico_pngs ${png})
    endforeach()
    # The 256-pixel picture stays PNG inside the icon (-r), as Windows expects.
    list(POP_BACK ico_pngs big)
    add_custom_command(OUTPUT ${QUILLERBY_ICO}
        COMMAND ${ICOTOOL} -c -o ${QUILLERBY_ICO} ${ico_pngs} -r ${big}
        DEPENDS ${ico_pngs} ${big} VERBATIM)
    add_custom_target(quillerby_windows_icon DEPENDS ${QUILLERBY_ICO})
endif()

# quillerby_windows_resources(TARGET "description"): the icon and the version resource of TARGET's .exe.
function(quillerby_windows_resources target description)
    if(NOT WIN32)
        return()
    endif()
    set(RC_FILE_NAME ${target}.exe)
    set(RC_DESCRIPTION "${description}")
    set(RC_ICON ${QUILLERBY_ICO})
    configure_file(${PROJECT_SOURCE_DIR}/src/app/windows.rc.in ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc @ONLY)
    target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
    set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${target}.rc PROPERTIES OBJECT_DEPENDS ${QUILLERBY_ICO})
    add_dependencies(${target} quillerby_windows_icon)
endfunction()
