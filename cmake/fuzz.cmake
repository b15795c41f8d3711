# libFuzzer targets: -DREZ_FUZZ=ON with clang, in a build folder of their own (see docs/robustez.md).
option(REZ_FUZZ "Build the libFuzzer targets (clang only)" OFF)
if(NOT REZ_FUZZ)
  return()
endif()
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(WARNING "REZ_FUZZ needs clang: no fuzz targets")
  return()
endif()

# The core is built with the sanitizers and libFuzzer's coverage; only the targets get its main.
set(REZ_FUZZ_FLAGS -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
target_compile_options(rezcore PRIVATE ${REZ_FUZZ_FLAGS})
target_link_options(rezcore INTERFACE -fsanitize=address,undefined)

add_library(rezfuzzbase STATIC fuzz/base_courier.cpp)
target_compile_options(rezfuzzbase PRIVATE ${REZ_FUZZ_FLAGS})
target_link_libraries(rezfuzzbase PUBLIC rezcore rezsoporte)
target_compile_definitions(rezfuzzbase PUBLIC REZ_SOURCE_DIR="${CMAKE_SOURCE_DIR}")

foreach(objetivo importador_jrx importador_yumo importador_viajes planilla_xls planilla_xlsx textos)
  if(objetivo MATCHES "^planilla_(.*)$")
    # One reader target per workbook format: the same source under another file extension.
    add_executable(fuzz_${objetivo} fuzz/planilla.cpp)
    target_compile_definitions(fuzz_${objetivo} PRIVATE REZ_FUZZ_EXTENSION="${CMAKE_MATCH_1}")
  elseif(objetivo MATCHES "^importador_(.*)$")
    # One target per XML importer: the same source calling another one.
    add_executable(fuzz_${objetivo} fuzz/importador.cpp)
    target_compile_definitions(fuzz_${objetivo} PRIVATE REZ_FUZZ_IMPORTADOR=proceso_xml_${CMAKE_MATCH_1})
  else()
    add_executable(fuzz_${objetivo} fuzz/${objetivo}.cpp)
  endif()
  target_compile_options(fuzz_${objetivo} PRIVATE ${REZ_FUZZ_FLAGS})
  target_link_libraries(fuzz_${objetivo} PRIVATE rezfuzzbase)
  target_link_options(fuzz_${objetivo} PRIVATE -fsanitize=fuzzer,address,undefined)
endforeach()
