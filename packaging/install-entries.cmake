# Runs at install time, from the install rules in cmake/VelloraInstall.cmake,
# once the programs are in place. Only then is the prefix known
# (`cmake --install --prefix P` chooses it at that moment), so here are made:
#  - <bindir>/vellora_en and vellora_ru, symbolic links to the programs in
#    their own folder, relative when both lie under the prefix;
#  - the desktop entries, whose Exec and Path lines name the installed files.
#
# Set by the caller: VELLORA_PACKAGING_DIR (this folder), VELLORA_STAGE_DIR
# (a scratch folder in the build tree), VELLORA_APPDIR, VELLORA_BINDIR and
# VELLORA_APPLICATIONSDIR (each relative to the prefix, or absolute).

get_filename_component(_prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)

function(_vellora_under_prefix out dir)
    if(IS_ABSOLUTE "${dir}")
        set(${out} "${dir}" PARENT_SCOPE)
    else()
        set(${out} "${_prefix}/${dir}" PARENT_SCOPE)
    endif()
endfunction()

# A desktop entry's Exec line: a program path with any of the characters that
# the desktop entry format reserves is quoted, with ", `, $ and \ escaped
# inside the quotes; % is doubled. Then, as for every string value, each
# backslash is doubled.
function(_vellora_exec_value out path)
    string(REPLACE "%" "%%" value "${path}")
    if(value MATCHES [=[[ "'\\<>~|&;$*?#()`]]=])
        string(REPLACE [[\]] [[\\]] value "${value}")
        string(REPLACE [["]] [[\"]] value "${value}")
        string(REPLACE [[`]] [[\`]] value "${value}")
        string(REPLACE [[$]] [[\$]] value "${value}")
        set(value "\"${value}\"")
    endif()
    string(REPLACE [[\]] [[\\]] value "${value}")
    set(${out} "${value}" PARENT_SCOPE)
endfunction()

_vellora_under_prefix(_appdir "${VELLORA_APPDIR}")
_vellora_under_prefix(_bindir "${VELLORA_BINDIR}")
_vellora_under_prefix(_applications "${VELLORA_APPLICATIONSDIR}")

file(REMOVE_RECURSE "${VELLORA_STAGE_DIR}")
file(MAKE_DIRECTORY "${VELLORA_STAGE_DIR}/bin" "${VELLORA_STAGE_DIR}/applications")

foreach(_lang en ru)
    set(_program "vellora_${_lang}")

    if(NOT IS_ABSOLUTE "${VELLORA_APPDIR}" AND NOT IS_ABSOLUTE "${VELLORA_BINDIR}")
        file(RELATIVE_PATH _target "${_bindir}" "${_appdir}/${_program}")
    else()
        set(_target "${_appdir}/${_program}")
    endif()
    file(CREATE_LINK "${_target}" "${VELLORA_STAGE_DIR}/bin/${_program}" SYMBOLIC)

    _vellora_exec_value(VELLORA_DESKTOP_EXEC "${_bindir}/${_program}")
    string(REPLACE [[\]] [[\\]] VELLORA_DESKTOP_PATH "${_appdir}")
    configure_file("${VELLORA_PACKAGING_DIR}/vellora-${_lang}.desktop.in"
        "${VELLORA_STAGE_DIR}/applications/vellora-${_lang}.desktop" @ONLY)
endforeach()

# file(INSTALL) puts DESTDIR in front, reports each file and records it in
# the install manifest, as the install rules themselves do; a link is
# installed as a link.
file(INSTALL DESTINATION "${_bindir}" TYPE FILE FILES
    "${VELLORA_STAGE_DIR}/bin/vellora_en" "${VELLORA_STAGE_DIR}/bin/vellora_ru")
file(INSTALL DESTINATION "${_applications}" TYPE FILE FILES
    "${VELLORA_STAGE_DIR}/applications/vellora-en.desktop"
    "${VELLORA_STAGE_DIR}/applications/vellora-ru.desktop")
