# Workbook readers of the pre-alert and eShop sources: FreeXL for .xls, libzip (with pugixml) to
# read .xlsx and .ods parts directly, and liborcus for the XML spreadsheet of 2003.
pkg_check_modules(FREEXL REQUIRED IMPORTED_TARGET freexl)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
# No imported target here: the one liborcus generates names an include folder that does not exist.
pkg_check_modules(ORCUS REQUIRED liborcus-0.17 liborcus-spreadsheet-model-0.17 libixion-0.17)
# The ixion headers that liborcus includes need Boost headers.
find_package(Boost REQUIRED)

target_include_directories(rezcore PRIVATE ${ORCUS_INCLUDE_DIRS})
target_link_libraries(rezcore PUBLIC PkgConfig::FREEXL PkgConfig::LIBZIP ${ORCUS_LINK_LIBRARIES} Boost::headers)
