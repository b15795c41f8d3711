# libFuzzer targets: -DREZ_FUZZ=ON with clang, in a build folder of their own (see docs/robustez.md).

# What the importer targets check in every statement; plain C++, so that its test runs in
# every build.
add_library(rezoraculo STATIC fuzz/oraculo_sql.cpp)
target_include_directories(rezoraculo PUBLIC fuzz)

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

# The importer of each source kind comes from the program's own table of them.
add_library(rezfuzzbase STATIC fuzz/base_courier.cpp src/app/importadores.cpp)
target_compile_options(rezfuzzbase PRIVATE ${REZ_FUZZ_FLAGS})
target_link_libraries(rezfuzzbase PUBLIC rezcore rezsoporte rezoraculo)
target_compile_definitions(rezfuzzbase PUBLIC REZ_SOURCE_DIR="${CMAKE_SOURCE_DIR}")

foreach(objetivo importador_jrx importador_yumo importador_viajes importador_pre_alerta importador_eshop
        planilla_xls planilla_xlsx textos)
  if(objetivo MATCHES "^planilla_(.*)$")
    # One reader target per workbook format: the same source under another file extension.
    add_executable(fuzz_${objetivo} fuzz/planilla.cpp)
    target_compile_definitions(fuzz_${objetivo} PRIVATE REZ_FUZZ_EXTENSION="${CMAKE_MATCH_1}")
  elseif(objetivo MATCHES "^importador_(.*)$")
    # One target per source kind: the same source reading and saving another kind of file.
    string(REPLACE "_" "" clase "${CMAKE_MATCH_1}")
    string(TOUPPER "${clase}" clase)
    add_executable(fuzz_${objetivo} fuzz/importador.cpp)
    target_compile_definitions(fuzz_${objetivo} PRIVATE REZ_FUZZ_CLASE=${clase})
  else()
    add_executable(fuzz_${objetivo} fuzz/${objetivo}.cpp)
  endif()
  target_compile_options(fuzz_${objetivo} PRIVATE ${REZ_FUZZ_FLAGS})
  target_link_libraries(fuzz_${objetivo} PRIVATE rezfuzzbase)
  target_link_options(fuzz_${objetivo} PRIVATE -fsanitize=fuzzer,address,undefined)
endforeach()
