// The desktop's look: its font, its style and palette for our own skin and for names we do not
// know, and tool bar pictures that ship with the program and stay visible in the dark skin.
#include "GuiFixture.h"
#include "GuiTestMain.h"
#include "gui/branding/UnitAbout.h"
#include "gui/diagnostics/UnitInfo.h"
#include "gui/diagnostics/UnitLogs.h"
#include "gui/mainform/UnitMain.h"
#include "gui/platform/QtSkins.h"

#include <QPainter>
#include <QStyle>
#include <QToolButton>
#include <memory>

namespace {

const char* const ToolButtons[] = {"AddBtn",      "RemoveBtn", "ClearBtn", "ReaderBtn",
                                   "InfoBtn",     "LogBtn",    "StartBtn", "HelpBtn",
                                   "OpenOutBtn2", "LogBtn2",   "StopBtn",  "OutBrowseBtn"};

// The share of the picture, drawn on background, that stands out from it clearly.
double VisibleShare(const QIcon& icon, const QColor& background) {
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(background);
    QPainter painter(&image);
    icon.paint(&painter, image.rect());
    painter.end();
    int visible = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const int distance = std::abs(c.red() - background.red()) +
                                 std::abs(c.green() - background.green()) +
                                 std::abs(c.blue() - background.blue());
            visible += distance > 90 ? 1 : 0;
        }
    return double(visible) / (image.width() * image.height());
}

} // namespace

class DesktopLookTest : public QObject {
    Q_OBJECT

private:
    QPalette FDesktopPalette;
    QString FDesktopStyle;

private slots:
    // No skin has been applied yet: this is the desktop's look.
    void initTestCase() {
        FDesktopPalette = QApplication::palette();
        FDesktopStyle = QApplication::style()->name();
    }

    void cleanup() {
        QApplication::setFont(QFont());
        ApplySkin("No Such Skin");
    }

    // No window fixes a font of its own; a larger desktop font reaches all of them.
    void windowsUseTheDesktopFont() {
        TGuiFixture F;
        QWidget* windows[] = {&F.Main(), &F.Logs(), &F.FileInfo(), &F.About()};
        for (QWidget* window : windows)
            QVERIFY2(!window->testAttribute(Qt::WA_SetFont), qPrintable(window->objectName()));
        QFont large = QApplication::font();
        large.setPointSize(14);
        QApplication::setFont(large);
        for (QWidget* window : windows)
            QTRY_COMPARE(window->font().pointSize(), 14);
        QTRY_COMPARE(F.Control("OutLabel")->font().pointSize(), 14);
    }

    void ourSkinAndUnknownNamesMeanTheDesktopLook_data() {
        QTest::addColumn<QString>("skin");
        QTest::newRow("ours") << "Zest (internal)";
        QTest::newRow("unknown") << "No Such Skin";
        QTest::newRow("empty") << "";
        QTest::newRow("case differs") << "zest (internal)";
    }

    void ourSkinAndUnknownNamesMeanTheDesktopLook() {
        QFETCH(QString, skin);
        ApplySkin("canvas dark (cs) (internal)");
        QVERIFY(QApplication::palette() != FDesktopPalette);
        TGuiFixture F(TTestProgramFolder::DefaultTitle, skin.toStdString());
        F.Main();
        QCOMPARE(QApplication::palette(), FDesktopPalette);
        QCOMPARE(QApplication::style()->name(), FDesktopStyle);
    }

    // The pictures are drawn to scale at any size: a large one is as large as asked for.
    void toolPicturesShipWithTheProgram() {
        TGuiFixture F;
        for (const char* name : ToolButtons) {
            const QIcon icon = F.Control<QToolButton>(name)->icon();
            QVERIFY2(!icon.isNull(), name);
            QCOMPARE(icon.pixmap(QSize(96, 96)).size(), QSize(96, 96));
            QCOMPARE(icon.pixmap(QSize(32, 32), 2.0).size(), QSize(64, 64));
        }
    }

    void everyPictureIsVisibleInEverySkin_data() {
        QTest::addColumn<QString>("skin");
        QTest::newRow("dark") << "canvas dark (cs) (internal)";
        QTest::newRow("desktop") << "Zest (internal)";
        QTest::newRow("metro") << "metro dw (cs) (internal)";
    }

    void everyPictureIsVisibleInEverySkin() {
        QFETCH(QString, skin);
        TGuiFixture F(TTestProgramFolder::DefaultTitle, skin.toStdString());
        F.Main();
        const QPalette palette = QApplication::palette();
        for (const QColor& background :
             {palette.color(QPalette::Window), palette.color(QPalette::Button)})
            for (const char* name : ToolButtons) {
                const double share = VisibleShare(F.Control<QToolButton>(name)->icon(), background);
                QVERIFY2(share > 0.2, qPrintable(QString("%1: %2").arg(name).arg(share)));
            }
    }
};

SHELFSHIFT_GUI_TEST_MAIN(DesktopLookTest)
#include "DesktopLook_test.moc"
