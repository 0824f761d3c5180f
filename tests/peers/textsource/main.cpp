// A separate X client that offers text the way another program does: it
// owns the primary selection (what a middle-click pastes) and the clipboard
// with the text named on the command line, and a press and drag in its
// window drags that text out. It writes its state to the file named first,
// rewritten whole after every change:
//   READY <x> <y> <width> <height>   once it owns both selections and its
//                                    window shows, with its place on screen
//   DRAGGED                          after each drag it started has ended
// With "no-focus" after the text, its window takes no focus when clicked,
// as a panel or a dock does, and sits lower, beside the first one's place.
#include <QApplication>
#include <QByteArray>
#include <QClipboard>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QSaveFile>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

class Source : public QWidget {
public:
    Source(QString text, QString statusPath)
        : text_(std::move(text))
        , statusPath_(std::move(statusPath))
    {
        setWindowTitle(QStringLiteral("Quendrel text source"));
    }

    void claimSelections()
    {
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (!clipboard->ownsSelection())
            clipboard->setText(text_, QClipboard::Selection);
        if (!clipboard->ownsClipboard())
            clipboard->setText(text_, QClipboard::Clipboard);
    }

    void writeStatus()
    {
        QSaveFile out(statusPath_);
        if (!out.open(QIODevice::WriteOnly))
            return;
        QStringList lines;
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (clipboard->ownsSelection() && clipboard->ownsClipboard() && windowHandle() && windowHandle()->isExposed()) {
            const QPoint at = mapToGlobal(QPoint(0, 0));
            lines << QStringLiteral("READY %1 %2 %3 %4").arg(at.x()).arg(at.y()).arg(width()).arg(height());
        }
        for (int i = 0; i < drags_; ++i)
            lines << QStringLiteral("DRAGGED");
        out.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
        out.commit();
    }

protected:
    void mousePressEvent(QMouseEvent* e) override { pressedAt_ = e->position().toPoint(); }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (!(e->buttons() & Qt::LeftButton)
            || (e->position().toPoint() - pressedAt_).manhattanLength() < QApplication::startDragDistance())
            return;
        auto* mime = new QMimeData;
        mime->setText(text_);
        auto* drag = new QDrag(this);
        drag->setMimeData(mime);
        drag->exec(Qt::CopyAction, Qt::CopyAction);
        ++drags_;
        writeStatus();
    }

private:
    QString text_;
    QString statusPath_;
    QPoint pressedAt_;
    int drags_ = 0;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 3)
        return 2;
    Source window(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[1]));
    const bool noFocus = argc > 3 && QByteArray(argv[3]) == "no-focus";
    if (noFocus)
        window.setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    window.resize(160, 120);
    window.move(1000, noFocus ? 220 : 40);
    window.show();

    // Another program may take a selection over; take it back and report
    // the state until the test ends us.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        window.claimSelections();
        window.writeStatus();
    });
    poll.start(100);

    // Never outlive the test by long.
    QTimer::singleShot(300000, &app, &QApplication::quit);
    return app.exec();
}
