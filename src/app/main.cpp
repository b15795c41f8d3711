// Program start: connects to the courier database named by /ALIAS (default DBCOURIER).
#include "db/DBobj.h"
#include "util/InifilesX.h"
#include "util/funcionesX.h"
#include "util/text.h"

#include <clocale>
#include <iostream>

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    std::string alias = "DBCOURIER";
    for (int i = 1; i < argc; ++i) {
        std::string arg = rez::UpperCase(argv[i]);
        if (rez::saco_campo(arg, 1, '=', false) == "/ALIAS") alias = rez::saco_campo(arg, 2, '=', false);
    }
    rez::DBConn db;
    rez::TDBParameters p;
    p.Alias = alias;
    p.Username = rez::get_ini("", "BASE", "USER");
    p.Password = rez::get_ini("", "BASE", "PASS");
    if (!db.Connect(p, "")) {
        std::cout << "No se conecto a base de datos Courier, alias:" << alias << std::endl;
        return 1;
    }
    std::cout << "Conectado a la base de datos" << std::endl;
    return 0;
}
