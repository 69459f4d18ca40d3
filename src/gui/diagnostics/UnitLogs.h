#pragma once

#include "core/diagnostics/LogLines.h"

#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

class TLogMemo;

namespace Ui {
class TLogForm;
}

// The log window: the four logs, one per tab. Created once at start and hidden; the logs collect
// lines before it is first shown, and closing it only hides it again.
class TLogForm : public QWidget {
    Q_OBJECT
public:
    explicit TLogForm(QWidget* parent = nullptr);
    ~TLogForm() override;

    // The window this one is centred over each time it is shown (the main window).
    void SetOwnerWindow(QWidget* owner);

    // Adds lines at the end of a log, as given: the stamps are the caller's.
    void AddLine(TLogKind kind, const std::string& line);
    void AddLines(TLogKind kind, const std::vector<std::string>& lines);
    std::size_t LineCount(TLogKind kind) const;
    // Empties one log; the other three keep their lines.
    void ClearLog(TLogKind kind);
    std::vector<std::string> Lines(TLogKind kind) const;

    // The log of the tab in front.
    TLogKind ActiveLog() const;
    // Shows the window with the error log in front, at the last error block of fileName (a
    // command's display name); at the log's end when it holds none.
    void ShowErrorBlock(const std::string& fileName);

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void SaveBtnClick();
    void ClearBtnClick();
    void sBitBtn3Click();

private:
    void SetUpDesktopAccess();
    TLogMemo* Memo(TLogKind kind) const;

    std::unique_ptr<Ui::TLogForm> ui;
    QPointer<QWidget> FOwner;
};
