#pragma once

#include <QPlainTextEdit>
#include <string>
#include <vector>

// The text area of one log: read-only, unwrapped, in the desktop's colours and its fixed-pitch
// font at the size of its general font. Lines are only added at the end or removed all at once,
// so appending stays cheap however long the log grows.
class TLogMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TLogMemo(QWidget* parent = nullptr);

    void AddLine(const std::string& line);
    void AddLines(const std::vector<std::string>& lines);
    void Clear();
    std::vector<std::string> Lines() const;
    std::size_t LineCount() const;
    // Puts the cursor on line (from 0) and scrolls it to the top of the view.
    void ShowLine(std::size_t line);

protected:
    bool event(QEvent* event) override;

private:
    void Append(const QString& text);
    void UseDesktopFont();

    // An empty document looks the same as one holding a single empty line; this tells them apart.
    bool FHasLines = false;
};
