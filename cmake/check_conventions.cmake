# Run as a test: `cmake -DROOT=<repository> -P check_conventions.cmake`.
# Fails on code under ROOT that breaks one of the conventions of docs/architecture.md:
#   system     a client system (`void …_system(` at namespace level in a header of src/) without
#              `ENGINE_EXTERN_SYSTEM(vosk_client::…)` in its header and
#              `ENGINE_INSTANTIATE_SYSTEM(vosk_client::…)` in a source file of src/;
#   dispatch   an `else if (… get_if<…` or `holds_alternative<…` chain in place of `std::visit` over
#              `vosk_core::Overloaded`;
#   ui-state   a window state type of src/ named `Ui…State` rather than `UiState…`;
#   clicked    `r && r->clicked` on an optional response in place of `engine::clicked(r)`.
# Each finding is one line `rule: file: text`.
if(NOT ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<repository> -P check_conventions.cmake")
endif()
get_filename_component(ROOT "${ROOT}" ABSOLUTE)

set(findings "")
macro(add_finding rule file text)
  string(STRIP "${text}" _text)
  string(REGEX REPLACE "[ \t\r\n]+" " " _text "${_text}")
  list(APPEND findings "${rule}: ${file}: ${_text}")
endmacro()

set(code_globs "")
foreach(folder IN ITEMS src engine testing tools bench fuzz vosk-core vosk-file-readers vosk-data vosk-data-zarn
    vosk-game-common vosk-game-zarn vosk-network-common vosk-network-zarn)
  list(APPEND code_globs "${ROOT}/${folder}/*.hpp" "${ROOT}/${folder}/*.cpp")
endforeach()
file(GLOB_RECURSE code_files RELATIVE "${ROOT}" ${code_globs})
list(FILTER code_files EXCLUDE REGEX "^testing/conventions/")
list(SORT code_files)

# Every file's text, read once. Semicolons are replaced so that CMake keeps each text whole.
set(client_sources "")
foreach(file IN LISTS code_files)
  file(READ "${ROOT}/${file}" text)
  string(REPLACE ";" "," text "${text}")
  set(text_of_${file} "${text}")
  if(file MATCHES "^src/" AND file MATCHES "\\.cpp$")
    string(APPEND client_sources "${text}\n")
  endif()
endforeach()

foreach(file IN LISTS code_files)
  set(text "${text_of_${file}}")

  # system: the instantiate pair.
  if(file MATCHES "^src/" AND NOT file MATCHES "^src/tests/" AND file MATCHES "\\.hpp$")
    string(REGEX MATCHALL "\nvoid [a-z0-9_]+_system\\(" declarations "\n${text}")
    foreach(declaration IN LISTS declarations)
      string(REGEX REPLACE "^\nvoid ([a-z0-9_]+)\\($" "\\1" system "${declaration}")
      string(FIND "${text}" "ENGINE_EXTERN_SYSTEM(vosk_client::${system})" extern_at)
      string(FIND "${client_sources}" "ENGINE_INSTANTIATE_SYSTEM(vosk_client::${system})" instantiate_at)
      if(extern_at EQUAL -1 OR instantiate_at EQUAL -1)
        add_finding(system "${file}" "${system} lacks ENGINE_EXTERN_SYSTEM / ENGINE_INSTANTIATE_SYSTEM")
      endif()
    endforeach()
  endif()

  # dispatch: no get_if chain.
  string(REGEX MATCHALL "else if \\([^\n{]*(get_if|holds_alternative)<[^\n>]*>" chains "${text}")
  foreach(chain IN LISTS chains)
    add_finding(dispatch "${file}" "${chain}")
  endforeach()

  # ui-state: UiStateX, never UiXState.
  if(file MATCHES "^src/")
    string(REGEX MATCHALL "struct Ui[A-Z][A-Za-z0-9]*State[ \n{]" states "${text}")
    foreach(state IN LISTS states)
      string(REGEX REPLACE "^struct ([A-Za-z0-9]+).*$" "\\1" state "${state}")
      if(NOT state MATCHES "^UiState")
        add_finding(ui-state "${file}" "${state} (name it UiState…)")
      endif()
    endforeach()
  endif()

  # clicked: through engine::clicked. CMake's expressions have no back-references, so the two
  # operands are compared here.
  string(REGEX MATCHALL "[A-Za-z0-9_.]+(\\[[A-Za-z0-9_]+\\])? && [A-Za-z0-9_.]+(\\[[A-Za-z0-9_]+\\])?->clicked[^A-Za-z0-9_]"
    tests "${text}")
  foreach(test IN LISTS tests)
    string(REGEX REPLACE ".$" "" test "${test}")
    string(REGEX REPLACE "^(.*) && (.*)->clicked$" "\\1" left "${test}")
    string(REGEX REPLACE "^(.*) && (.*)->clicked$" "\\2" right "${test}")
    if(left STREQUAL right)
      add_finding(clicked "${file}" "${test}")
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES findings)

set(faults "")
foreach(finding IN LISTS findings)
  string(APPEND faults "  ${finding}\n")
endforeach()

list(LENGTH code_files checked)
if(faults)
  message(FATAL_ERROR "Code against the conventions of docs/architecture.md:\n${faults}")
endif()
message(STATUS "${checked} files keep the conventions")
