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
