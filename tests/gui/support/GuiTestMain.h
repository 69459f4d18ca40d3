#pragma once

#include "gui/platform/Application.h"

#include <QTest>

// A Qt Test main with the program's own application object, so that its handling of escaped
// exceptions is in place as in the program.
#define SHELFSHIFT_GUI_TEST_MAIN(TestClass)                                                        \
    int main(int argc, char** argv) {                                                              \
        TApplication app(argc, argv);                                                              \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
