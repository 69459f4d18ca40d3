// Inputs of hostile size: presets whose lists have no end, and removing many scattered rows of
// a long source list.
#include "GuiFixture.h"
#include "GuiTestMain.h"
#include "core/diagnostics/LogLines.h"
#include "gui/diagnostics/UnitLogs.h"
#include "gui/mainform/UnitMain.h"
#include "gui/sources/SourceListModel.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QToolButton>
#include <QTreeView>
#include <algorithm>
#include <memory>

class BigInputsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TGuiFixture> F;

    int Count(const char* combo) const { return F->Control<QComboBox>(combo)->count(); }
    long ProgramLogCount(const std::string& text) const {
        const auto log = F->Logs().Lines(lkProgram);
        return std::count_if(log.begin(), log.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        });
    }
    bool ProgramLogHas(const std::string& text) const { return ProgramLogCount(text) > 0; }

private slots:
    void init() { F = std::make_unique<TGuiFixture>(); }
    void cleanup() { F.reset(); }

    void endlessPresetsListsAreBoundedWithALogLine_data() {
        QTest::addColumn<QByteArray>("allFormats");
        QTest::addColumn<int>("formats");
        QTest::newRow("20 MB of format names")
            << QByteArray("EPUB,").repeated(4 * 1024 * 1024) << 1000;
        QTest::newRow("one format name of 20 MB") << QByteArray(20 * 1024 * 1024, 'N') << 0;
    }

    // The window took the whole line into its format list: 42 s before it could be used.
    void endlessPresetsListsAreBoundedWithALogLine() {
        QFETCH(QByteArray, allFormats);
        QFETCH(int, formats);
        F->Folder().WriteFile("Presets/All.txt", allFormats + "\n");
        // The main window is made first and fills its lists; the log window is attached after.
        F->Logs();
        const std::string note = "Some formats of device \"All Formats\" are not listed";

        QCOMPARE(Count("FormatList"), formats);
        QCOMPARE(ProgramLogCount(note), 1L);
        auto* brands = F->Control<QComboBox>("BrandsList");
        emit brands->activated(0);
        QCOMPARE(Count("FormatList"), formats);
        QCOMPARE(ProgramLogCount(note), 2L);
    }

    void endlessDeviceListIsBoundedWithALogLine() {
        F->Folder().WriteFile("Presets/Amazon.txt", QByteArray("Kindle;EPUB\n").repeated(200000));
        F->Folder().WriteFile("Presets/All.txt", "EPUB\n");
        F->Logs();
        F->Main();
        auto* brands = F->Control<QComboBox>("BrandsList");
        brands->setCurrentIndex(1);
        emit brands->activated(1);

        QCOMPARE(Count("DeviceList"), 1000);
        QVERIFY(ProgramLogHas("Some devices of brand \"Amazon\" are not listed"));
    }

    // Removal went run by run: every run moved the rows behind it and the view followed, 9 to
    // 38 s for 10,000 of 100,000 rows. Now the view hears of one change.
    void removingScatteredRowsIsOneChange() {
        F->ShowMain();
        auto* list = F->Control<QTreeView>("FileList");
        auto* model = qobject_cast<TSourceListModel*>(list->model());
        QVERIFY(model);
        constexpr int rows = 100000;
        for (int i = 0; i < rows; ++i)
            model->Append("/books/" + std::to_string(i) + ".epub", "1 KB");
        model->Publish();
        model->SetChecked(11, false);
        list->selectionModel()->setCurrentIndex(model->index(15, 0), QItemSelectionModel::NoUpdate);
        QItemSelection selection;
        for (int row = 0; row < rows; row += 10)
            selection.select(model->index(row, 0), model->index(row, 0));
        list->selectionModel()->select(selection,
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy relaid(model, &QAbstractItemModel::layoutChanged);
        F->Control<QToolButton>("RemoveBtn")->click();

        QCOMPARE(removed.count() + relaid.count(), 1);
        QCOMPARE(F->Main().FileCount(), rows - rows / 10);
        QCOMPARE(list->model()->rowCount(), rows - rows / 10);
        for (int row = 0; row < F->Main().FileCount(); row += 997) {
            const int original = row / 9 * 10 + row % 9 + 1;
            QCOMPARE(F->Main().FilePath(row), "/books/" + std::to_string(original) + ".epub");
        }
        QVERIFY(!F->Main().IsFileChecked(9));     // row 11 before
        QCOMPARE(list->currentIndex().row(), 13); // row 15 before
        // The current row, which stayed, is the one selected now.
        const QModelIndexList selected = list->selectionModel()->selectedRows();
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.front().row(), 13);
    }
};

SHELFSHIFT_GUI_TEST_MAIN(BigInputsTest)
#include "BigInputs_test.moc"
