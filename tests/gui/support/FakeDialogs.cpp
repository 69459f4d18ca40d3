#include "FakeDialogs.h"

#include <QEventLoop>
#include <QTimer>

TMsgButton TFakeDialogs::ShowMessageBox(const TMessage& message) {
    FMessages.push_back(message);
    if (FProbe)
        FProbe(message);
    if (FModal)
        RunModalLoop();
    if (!FAnswers.empty()) {
        const TMsgButton answer = FAnswers.front();
        FAnswers.pop_front();
        return answer;
    }
    for (TMsgButton button : {mbOK, mbCancel, mbYes, mbNo})
        if (message.Buttons & button)
            return button;
    return mbOK;
}

void TFakeDialogs::RunModalLoop() {
    QEventLoop loop;
    bool answered = false;
    QTimer::singleShot(50, &loop, [&] {
        answered = true;
        loop.quit();
    });
    loop.exec();
    if (!answered)
        ++FClosedTooEarly;
}

namespace {

template <typename T> T TakeFront(std::deque<T>& answers) {
    if (answers.empty())
        return T{};
    T answer = std::move(answers.front());
    answers.pop_front();
    return answer;
}

} // namespace

std::vector<std::string> TFakeDialogs::GetOpenFileNames(const std::string& startFolder,
                                                        const std::string& filter) {
    FFileRequests.push_back({startFolder, filter});
    return TakeFront(FOpenAnswers);
}

std::optional<std::string> TFakeDialogs::GetExistingDirectory(const std::string& startFolder) {
    FFileRequests.push_back({startFolder, {}});
    return TakeFront(FFolderAnswers);
}

std::optional<std::string> TFakeDialogs::GetSaveFileName(const std::string& startPath,
                                                         const std::string& filter) {
    FFileRequests.push_back({startPath, filter});
    return TakeFront(FSaveAnswers);
}
