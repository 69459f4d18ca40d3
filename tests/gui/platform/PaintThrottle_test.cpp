// The busy window's painting during a run: changes wait for the next beat, a beat paints only
// the widgets that changed, and stopping paints what is still waiting.
#include "gui/platform/PaintThrottle.h"

#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// A widget that counts how often it is painted.
class TCountingWidget : public QWidget {
public:
    int Paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++Paints; }
};

// Long enough that no beat comes while a test looks.
constexpr int NeverMs = 60 * 60 * 1000;

} // namespace

class PaintThrottleTest : public QObject {
    Q_OBJECT

private:
    QWidget* FWindow = nullptr;
    TCountingWidget* FChanged = nullptr;
    TCountingWidget* FUntouched = nullptr;

    // Lets the event loop run a while without a beat: whatever Qt would paint by itself, it has.
    static void LetQtPaint() { QTest::qWait(50); }

private slots:
    void init() {
        FWindow = new QWidget;
        auto* layout = new QVBoxLayout(FWindow);
        FChanged = new TCountingWidget;
        FUntouched = new TCountingWidget;
        layout->addWidget(FChanged);
        layout->addWidget(FUntouched);
        FWindow->resize(200, 200);
        FWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(FWindow));
        LetQtPaint();
        FChanged->Paints = 0;
        FUntouched->Paints = 0;
    }

    void cleanup() { delete FWindow; }

    // The reference the other cases differ from: without a throttle a change paints at once.
    void unthrottledChangePaintsAtOnce() {
        FChanged->update();
        LetQtPaint();
        QCOMPARE(FChanged->Paints, 1);
    }

    void changesWaitForTheBeatAndStopPaintsThem_data() {
        QTest::addColumn<bool>("atOnce");
        QTest::newRow("update") << false;
        // What a progress bar does when its value moves: it asks to be painted at once.
        QTest::newRow("repaint at once") << true;
    }

    void changesWaitForTheBeatAndStopPaintsThem() {
        QFETCH(bool, atOnce);
        TPaintThrottle throttle(FWindow, NeverMs);
        throttle.Start();
        for (int change = 0; change < 5; ++change) {
            if (atOnce)
                FChanged->repaint();
            else
                FChanged->update();
            LetQtPaint();
        }
        QCOMPARE(FChanged->Paints, 0);

        throttle.Stop();
        QCOMPARE(FChanged->Paints, 1);
        QCOMPARE(FUntouched->Paints, 0);

        FChanged->update();
        LetQtPaint();
        QCOMPARE(FChanged->Paints, 2);
    }

    void aBeatPaintsOnlyWhatChanged() {
        TPaintThrottle throttle(FWindow, 20);
        throttle.Start();
        FChanged->update();
        FChanged->update();
        QTRY_COMPARE(FChanged->Paints, 1);
        LetQtPaint();
        QCOMPARE(FChanged->Paints, 1);
        QCOMPARE(FUntouched->Paints, 0);
        throttle.Stop();
        QCOMPARE(FUntouched->Paints, 0);
    }

    void stopWithNothingWaitingPaintsNothing() {
        TPaintThrottle throttle(FWindow, NeverMs);
        throttle.Start();
        throttle.Stop();
        LetQtPaint();
        QCOMPARE(FChanged->Paints, 0);
        QCOMPARE(FUntouched->Paints, 0);
    }
};

QTEST_MAIN(PaintThrottleTest)
#include "PaintThrottle_test.moc"
