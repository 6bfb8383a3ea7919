# A screen is a folder that plugs itself into both editions: it names its
# sources (compiled once per edition, since they include generated forms),
# the widget-free libraries it uses, and its forms sit in forms/en and
# forms/ru beside it. app/ builds the two GUI libraries from what the
# screens declared.
function(vellora_add_screen)
    cmake_parse_arguments(arg "" "" "SOURCES;LIBS" ${ARGN})
    set(sources "")
    foreach(source IN LISTS arg_SOURCES)
        list(APPEND sources "${CMAKE_CURRENT_SOURCE_DIR}/${source}")
    endforeach()
    set_property(GLOBAL APPEND PROPERTY VELLORA_SCREEN_SOURCES ${sources})
    set_property(GLOBAL APPEND PROPERTY VELLORA_SCREEN_FORMS "${CMAKE_CURRENT_SOURCE_DIR}/forms")
    set_property(GLOBAL APPEND PROPERTY VELLORA_SCREEN_LIBS ${arg_LIBS})
endfunction()
