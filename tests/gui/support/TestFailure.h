#pragma once

#include <source_location>
#include <stdexcept>
#include <string>

// Ending a Qt Test function from a helper it calls, at any depth.
//
// QFAIL and QVERIFY only return from the function they stand in, and with Qt 6.4 an exception
// that leaves a test function ends the whole test program. So a helper that finds the test
// cannot go on records the failure with QTest::qFail, at the place given (by default its
// caller's), and throws TTestAborted. The test objects of SHELFSHIFT_GUI_TEST_MAIN catch it
// around each test function (see GuiTestMain.h): that function ends there, failed, its locals
// destroyed, and the next one runs. Qt 6.8's QTest::setThrowOnFail does the same.
//
// Thrown inside an event handler that Qt calls (a timer, a nested event loop), the exception is
// caught by TApplication instead, which shows it in an error box (the fake dialogs keep it);
// the failure has been recorded all the same.
class TTestAborted : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Records message as the failure of the running test function at where, then throws
// TTestAborted.
[[noreturn]] void FailTest(const std::string& message,
                           std::source_location where = std::source_location::current());
