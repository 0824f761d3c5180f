#pragma once

#include <QString>
#include <QStringList>
#include <memory>

namespace fw {

// One modal message box. Without buttons it is the plain box with one OK
// button.
struct MessageBoxRequest {
    QString text; // stored text: CR line ends, "&&" for "&"
    QString title = {};
    QStringList buttons = {}; // captions, first is the default; empty = OK only
};

// The beep and the modal message box. Production beeps with
// QApplication::beep() and shows a QMessageBox with the text passed through
// fw::toDisplay; the test fake records the texts and returns scripted
// answers.
class MessageBoxSink {
public:
    virtual ~MessageBoxSink() = default;
    virtual void beep() = 0;
    // Shows the box and returns when the user has closed it: the index of
    // the pressed button in `buttons` (0 for the plain box), -1 when the box
    // was closed without a button.
    virtual int show(const MessageBoxRequest& request) = 0;
};

// The beep alone, through the installed sink.
void beep();
// Beep, then the plain modal box, through the installed sink.
void beepAndShow(const QString& text);

// Every box the program shows goes through here: the installed sink's
// answer (-1 without a sink). While a box, a file chooser or a pop-up
// chooser is open, questionsOpen() counts it, and the job steps wait as
// they do for any modal window: nothing is sent behind a question the user
// is reading, and the request it may lead to finds its channel free.
int askUser(const MessageBoxRequest& request);
int questionsOpen();

// Counts one question as open for its lifetime.
class OpenQuestion {
public:
    OpenQuestion();
    ~OpenQuestion();
    OpenQuestion(const OpenQuestion&) = delete;
    OpenQuestion& operator=(const OpenQuestion&) = delete;
};

} // namespace fw
