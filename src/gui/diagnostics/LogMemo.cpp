#include "LogMemo.h"

#include "gui/platform/QtText.h"

#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QScrollBar>
#include <QTextBlock>

TLogMemo::TLogMemo(QWidget* parent) : QPlainTextEdit(parent) {
    setReadOnly(true);
    // Nobody edits a log, so an undo history would only keep a second copy of every line.
    setUndoRedoEnabled(false);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFrameShape(QFrame::NoFrame);
    UseDesktopFont();
}

// Columns of console output line up in a fixed-pitch font; its size follows the desktop's
// general font, which some desktops set larger than their fixed-pitch one.
void TLogMemo::UseDesktopFont() {
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    const QFont general = QApplication::font();
    if (general.pointSizeF() > 0)
        fixed.setPointSizeF(general.pointSizeF());
    else if (general.pixelSize() > 0)
        fixed.setPixelSize(general.pixelSize());
    setFont(fixed);
}

// A font set on the widget no longer follows the application's: a change of the desktop's font
// is taken over here.
bool TLogMemo::event(QEvent* event) {
    if (event->type() == QEvent::ApplicationFontChange)
        UseDesktopFont();
    return QPlainTextEdit::event(event);
}

void TLogMemo::AddLine(const std::string& line) {
    Append(ToQt(line));
}

void TLogMemo::AddLines(const std::vector<std::string>& lines) {
    if (lines.empty())
        return;
    // One insertion for a whole block: a failed conversion can bring thousands of lines.
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(lines.size()));
    for (const std::string& line : lines)
        texts.append(ToQt(line));
    Append(texts.join(QLatin1Char('\n')));
}

void TLogMemo::Clear() {
    clear();
    FHasLines = false;
}

std::vector<std::string> TLogMemo::Lines() const {
    std::vector<std::string> lines;
    if (!FHasLines)
        return lines;
    lines.reserve(static_cast<size_t>(blockCount()));
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        lines.push_back(ToStd(block.text()));
    return lines;
}

std::size_t TLogMemo::LineCount() const {
    return FHasLines ? static_cast<std::size_t>(blockCount()) : 0;
}

void TLogMemo::Append(const QString& text) {
    // appendPlainText starts a new line only after text; after a single empty line it must be
    // started here, or the next line would take the empty one's place.
    const bool onlyEmptyLine = FHasLines && document()->isEmpty();
    appendPlainText(onlyEmptyLine ? QLatin1Char('\n') + text : text);
    FHasLines = true;
}

void TLogMemo::ShowLine(std::size_t line) {
    const QTextBlock block = document()->findBlockByNumber(static_cast<int>(line));
    if (!block.isValid())
        return;
    setTextCursor(QTextCursor(block));
    // Unwrapped, the vertical bar counts lines: its value is the line at the top.
    verticalScrollBar()->setValue(block.blockNumber());
}
