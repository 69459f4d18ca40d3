#pragma once

#include "TestFailure.h"
#include "gui/platform/Application.h"

#include <QTest>
#include <exception>
#include <string>

// A test object that runs each of TTest's test functions (and init, cleanup and the data
// functions) inside a guard: TTestAborted that leaves one ends that function only, its failure
// already recorded (see TestFailure.h), and any other std::exception fails it with its text;
// then Qt Test goes on with the next function.
//
// How: Qt Test finds the functions through metaObject() and calls each through the static
// metacall function of the meta-object that lists it. The guarded object answers metaObject()
// with a copy of TTest's meta-object whose metacall function wraps TTest's own in the guard;
// everything else of the copy (names, signatures, method indexes, base class) is TTest's. As
// the copy is not TTest's meta-object, qobject_cast<TTest*> does not recognise the guarded
// object; no test needs that. The field replaced, QMetaObject::d.static_metacall, is the one
// that moc fills in for every class, so it stays where it is for the whole of Qt 6.
template <typename TTest> class TGuardedTest final : public TTest {
public:
    const QMetaObject* metaObject() const override { return &GuardedMetaObject(); }

private:
    static void GuardedCall(QObject* object, QMetaObject::Call call, int index, void** args) {
        try {
            TTest::staticMetaObject.d.static_metacall(object, call, index, args);
        } catch (const TTestAborted&) {
            // Recorded where it was thrown.
        } catch (const std::exception& e) {
            QTest::qFail((std::string("Exception escaped the test function: ") + e.what()).c_str(),
                         __FILE__, __LINE__);
        }
    }

    static const QMetaObject& GuardedMetaObject() {
        static const QMetaObject guarded = [] {
            QMetaObject copy = TTest::staticMetaObject;
            copy.d.static_metacall = &GuardedCall;
            return copy;
        }();
        return guarded;
    }
};

// A Qt Test main with the program's own application object, so that its handling of escaped
// exceptions is in place as in the program, and with the test functions guarded as above.
#define SHELFSHIFT_GUI_TEST_MAIN(TestClass)                                                        \
    int main(int argc, char** argv) {                                                              \
        TApplication app(argc, argv);                                                              \
        TGuardedTest<TestClass> test;                                                              \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
