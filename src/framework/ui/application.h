#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

namespace fw {

// The application object: the events Open, NewDocument, OpenDocument(path),
// Activate and EnableMenuItems, as virtuals for a subclass.
//
// run() posts Open, then NewDocument (or OpenDocument with the first
// argument), and runs the event loop, so a document event can arrive inside
// a modal loop that Open runs. newDocument() and openDocument() called from
// code raise the event at once, also re-entrantly. Closing the last window
// does not end the program; quit() does.
class Application : public QObject {
    Q_OBJECT
public:
    Application();
    ~Application() override;

    // The registered application object, or null.
    static Application* instance();

    // Posts the launch events and runs the loop; returns the exit code.
    // `arguments` are the program's arguments after the program name.
    int run(const QStringList& arguments);

    void newDocument();
    void openDocument(const QString& path);

    // First asks every window of the WindowRegistry whether the program
    // may quit (Window::cancelClose(true), front to back): when one says
    // no, nothing is closed and the program runs on. Otherwise closes every
    // window, front to back, hidden ones and those without a close box
    // included, running their Close events, then ends the event loop (all
    // nested loops) with code 0. A call while the windows are asked, or
    // after the quit has begun, does nothing. Works without an application
    // object too. The system's quit (a QEvent::Quit to the application,
    // such as a platform quit or the session manager's) takes this road.
    static void quit();
    static bool quitting();

    // The end of the session: asks every window as quit() does, without
    // closing any; true when one keeps the program running, which the
    // session manager is then told, and true while a quit's own asking is
    // still open (its answer decides). While the windows are asked,
    // mayAskUser() answers through `mayAsk` (the session manager's leave to
    // interact).
    static bool sessionEndCancelled(const std::function<bool()>& mayAsk);
    // Whether a window that keeps the program running may ask its user: the
    // session manager's leave at the session's end, otherwise true.
    static bool mayAskUser();
    // The windows are being asked about the session's end, which may still
    // be cancelled (by this program or another).
    static bool endingSession();
    // The windows let the last session's end go on (sessionEndCancelled
    // gave false): what they asked their users then holds, so the quit that
    // follows (the session manager's Die) asks nothing again. It holds until
    // that quit, until another session end is asked about, or until the
    // user comes back to the program (a key or a mouse button pressed in
    // one of its windows): the session manager does not tell a program that
    // the end was cancelled, and while it goes on the user is not at the
    // program's windows.
    static bool sessionEndAgreed();

    // Raised by the menu enabling pass.
    void runEnableMenuItems();

    // Tests replace the loop exit (QCoreApplication::exit), which would
    // make every later event loop of the test program return at once, and
    // clear the quitting state between cases.
    static void setLoopExitForTesting(std::function<void(int)> exit);
    static void resetQuittingForTesting();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

    virtual void onOpen() {}
    virtual void onNewDocument() {}
    virtual void onOpenDocument(const QString& path) {}
    virtual void onActivate() {}
    virtual void onEnableMenuItems() {}
};

} // namespace fw
