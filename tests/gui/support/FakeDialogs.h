#pragma once

#include "platform/Dialogs.h"

#include <deque>
#include <functional>
#include <vector>

// Dialogs that show nothing: they keep every message and answer from a queue of answers, or
// with the first button offered when the queue is empty.
class TFakeDialogs : public TDialogs {
public:
    TMsgButton ShowMessageBox(const TMessage& message) override;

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
    std::function<void(const TMessage&)> FProbe;
    bool FModal = false;
    int FClosedTooEarly = 0;

    void RunModalLoop();
};
