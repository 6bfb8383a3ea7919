# A screen is a folder that plugs itself into both editions: it names its
# sources (compiled once per edition, since they include generated forms),
# the widget-free libraries it uses, and its forms sit in forms/en and
# forms/ru beside it. app/ builds the two GUI libraries from what the
# screens declared.
function(vellora_add_screen)
    # app/ reads what the screens declared when it makes the editions: a
    # screen declared after that would be left out of both programs
    if(TARGET vellora_gui_en)
        message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}: a screen declared after app/ made the editions "
            "would be left out of them; add its folder before app/ in the top-level CMakeLists.txt")
    endif()
    cmake_parse_arguments(arg "" "" "SOURCES;LIBS" ${ARGN})
    set(sources "")
    foreach(source IN LISTS arg_SOURCES)
        list(APPEND sources "${CMAKE_CURRENT_SOURCE_DIR}/${source}")
    endforeach()
    set_property(GLOBAL APPEND PROPERTY VELLORA_SCREEN_SOURCES ${sources})
    if(IS_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}/forms")
        set_property(GLOBAL APPEND PROPERTY VELLORA_SCREEN_FORMS "${CMAKE_CURRENT_SOURCE_DIR}/forms")
    endif()
    set_property(GLOBAL APPEND PROPERTY VELLORA_SCREEN_LIBS ${arg_LIBS})
endfunction()
