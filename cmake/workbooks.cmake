# Workbook readers of the pre-alert and eShop sources: FreeXL for .xls; libzip (with pugixml) to
# read the parts of .xlsx and .ods; the XML spreadsheet of 2003 goes through pugixml alone.
pkg_check_modules(FREEXL REQUIRED IMPORTED_TARGET freexl)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)

target_link_libraries(rezcore PUBLIC PkgConfig::FREEXL PkgConfig::LIBZIP)
