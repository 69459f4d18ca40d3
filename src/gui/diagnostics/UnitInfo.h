#pragma once

#include "gui/platform/QtDispatcher.h"

#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>

namespace Ui {
class TFileInfoForm;
}
struct TFileInfoReport;

// The file information window: the metadata of one e-book as a table of keys and values, read
// from the metadata tool each time the window opens. Created once at start and hidden; closing
// it only hides it.
class TFileInfoForm : public QWidget {
    Q_OBJECT
public:
    explicit TFileInfoForm(QWidget* parent = nullptr);
    ~TFileInfoForm() override;

    // The window this one is centred over each time it opens (the main window).
    void SetOwnerWindow(QWidget* owner);
    // The file read the next time the window opens; set before showing it.
    const std::string& FileName() const { return FFileName; }
    void SetFileName(const std::string& fileName) { FFileName = fileName; }

signals:
    // One opening has finished with its file: the table holds what it read, or still the rows
    // from before when there was nothing to read.
    void Gathered();

protected:
    void showEvent(QShowEvent* event) override;
    // Closing the window ends the reading that goes on and the tool with it.
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void CloseBtnClick();

private:
    void FormCreate();
    void FormShow();
    void FormResize();
    void Gather();
    void FillTable(const TFileInfoReport& report);

    std::unique_ptr<Ui::TFileInfoForm> ui;
    QPointer<QWidget> FOwner;
    // The tool's end reaches this window through it; it outlives every request.
    TQtDispatcher FDispatcher;
    std::string FMetaPath;
    std::string FFileName;
    // Counts the openings, so that a request overtaken by a newer one leaves the table alone.
    int FOpenings = 0;
    // Counts the closings, so that a reading ends when the window closes.
    int FClosings = 0;
};
