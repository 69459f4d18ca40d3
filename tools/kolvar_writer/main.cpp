// Writes kolvar.dll: every line of a plain INI file scrambled with the program's key.
#include "core/branding/BrandingFile.h"
#include "core/util/Text.h"
#include "core/util/TextFile.h"

#include <exception>
#include <fstream>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: kolvar_writer PLAIN.ini OUTPUT\n";
        return 2;
    }
    try {
        std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
        for (const std::string& line : SplitLines(ReadTextFile(argv[1])))
            out << ScrambleLine(line) << "\r\n";
        out.close();
        if (!out) {
            std::cerr << "kolvar_writer: cannot write " << argv[2] << "\n";
            return 1;
        }
    } catch (const std::exception& e) {
        std::cerr << "kolvar_writer: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
