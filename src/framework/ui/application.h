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

    // Closes every window of the WindowRegistry, front to back, hidden
    // ones and those without a close box included, running their Close
    // events, then ends the event loop (all nested loops) with code 0. A
    // second call does nothing. Works without an application object too.
    static void quit();
    static bool quitting();

    // Raised by the menu enabling pass.
    void runEnableMenuItems();

    // Tests replace the loop exit (QCoreApplication::exit), which would
    // make every later event loop of the test program return at once, and
    // clear the quitting state between cases.
    static void setLoopExitForTesting(std::function<void(int)> exit);
    static void resetQuittingForTesting();

protected:
    virtual void onOpen() {}
    virtual void onNewDocument() {}
    virtual void onOpenDocument(const QString& path) {}
    virtual void onActivate() {}
    virtual void onEnableMenuItems() {}
};

} // namespace fw
