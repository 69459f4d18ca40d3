#pragma once

#include <string>

class QLineEdit;

// A file path shown in a line edit. Paths are bytes and need not be UTF-8, while the edit shows
// Unicode, with replacement characters for such bytes: the bytes of the path set here are kept
// and given back for as long as the edit shows what they display as; text the user has changed
// is taken as typed. The edit's maximum length is a limit for typing only: a longer path set
// here is shown whole, and the limit then grows to its length so that it can be edited.
class TLineEditPath {
public:
    // The edit's maximum length at this point is the limit for typing.
    explicit TLineEditPath(QLineEdit* edit);

    void Set(std::string path);
    std::string Get() const;

private:
    QLineEdit* FEdit;
    int FTypingLimit;
    std::string FPath;
};
