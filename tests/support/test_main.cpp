// Test main of every test program. REZ_TEST_ENGINE=sqlite runs every test but the PostgreSQL
// leg; REZ_TEST_ENGINE=postgresql runs only that leg and exits 77 (ctest's "skipped") when no
// server was started for the tests.
#include "courier_db.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <iostream>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    rez::test::prepare_environment();
    const char* engine = std::getenv("REZ_TEST_ENGINE");
    std::string filter = ::testing::GTEST_FLAG(filter);
    if (engine && std::strcmp(engine, "postgresql") == 0) {
        if (!rez::test::postgres_available()) {
            std::cout << "PostgreSQL no disponible: pruebas sobre PostgreSQL omitidas" << std::endl;
            return 77;
        }
        ::testing::GTEST_FLAG(filter) = filter == "*" ? "*/PostgreSQL" : filter + ":-*/SQLite";
    } else if (engine && std::strcmp(engine, "sqlite") == 0) {
        ::testing::GTEST_FLAG(filter) = filter == "*" ? "-*/PostgreSQL" : filter + ":-*/PostgreSQL";
    }
    return RUN_ALL_TESTS();
}
