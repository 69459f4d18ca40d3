#include "TestFailure.h"

#include <QTest>

void FailTest(const std::string& message, std::source_location where) {
    QTest::qFail(message.c_str(), where.file_name(), static_cast<int>(where.line()));
    throw TTestAborted(message);
}
