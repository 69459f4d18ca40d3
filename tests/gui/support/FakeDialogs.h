#pragma once

#include "core/platform/Dialogs.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Dialogs that show nothing: they keep every message and answer from a queue of answers, or
// with the first button offered when the queue is empty.
class TFakeDialogs : public TDialogs {
public:
    TMsgButton ShowMessageBox(const TMessage& message) override;
    std::vector<std::string> GetOpenFileNames(const std::string& startFolder,
                                              const std::string& filter) override;
    std::optional<std::string> GetExistingDirectory(const std::string& startFolder) override;
    std::optional<std::string> GetSaveFileName(const std::string& startPath,
                                               const std::string& filter) override;

    // Answers of the file dialogs, taken in order; a dialog with no answer queued is cancelled.
    void QueueOpenFiles(std::vector<std::string> paths) {
        FOpenAnswers.push_back(std::move(paths));
    }
    void QueueFolder(std::optional<std::string> folder) {
        FFolderAnswers.push_back(std::move(folder));
    }
    void QueueSaveFile(std::optional<std::string> path) { FSaveAnswers.push_back(std::move(path)); }
    // What each file dialog was opened with: the start folder or path, and the filter.
    struct TFileRequest {
        std::string Start;
        std::string Filter;
    };
    const std::vector<TFileRequest>& FileRequests() const { return FFileRequests; }

    const std::vector<TMessage>& Messages() const { return FMessages; }
    void QueueAnswer(TMsgButton answer) { FAnswers.push_back(answer); }
    // Runs while a box is "open", to look at the program at that moment.
    void OnMessage(std::function<void(const TMessage&)> probe) { FProbe = std::move(probe); }
    // Makes each box behave like a modal window: it runs a nested event loop until it answers,
    // so that events posted before it are handled meanwhile. A box whose loop something else
    // ended is counted as closed too early.
    void SetModal(bool modal) { FModal = modal; }
    int ClosedTooEarly() const { return FClosedTooEarly; }

private:
    std::vector<TMessage> FMessages;
    std::deque<TMsgButton> FAnswers;
    std::deque<std::vector<std::string>> FOpenAnswers;
    std::deque<std::optional<std::string>> FFolderAnswers;
    std::deque<std::optional<std::string>> FSaveAnswers;
    std::vector<TFileRequest> FFileRequests;
    std::function<void(const TMessage&)> FProbe;
    bool FModal = false;
    int FClosedTooEarly = 0;

    void RunModalLoop();
};
