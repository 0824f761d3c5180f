// A separate X client for the key-stroke tests: a window with two line
// edits. It writes what it has received to the file named on the command
// line, rewritten whole after every change:
//   ACTIVE            once the window has the focus (first field focused)
//   1:<text>          the first field's text
//   2:<text>          the second field's text
//   RETURN <n>        for each Return, with the field it was pressed in
#include <QApplication>
#include <QByteArray>
#include <QLineEdit>
#include <QSaveFile>
#include <QStringList>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString outPath = QString::fromLocal8Bit(argv[1]);
    // With --keep-second-field a Tab into the second field is left alone, for
    // a paste paced in real time that types there a while later; without it
    // the focus goes back to the first field whenever it leaves it.
    const bool keepSecond = argc > 2 && QByteArray(argv[2]) == "--keep-second-field";

    QWidget window;
    window.setWindowTitle(QStringLiteral("Quendrel key target"));
    auto* layout = new QVBoxLayout(&window);
    auto* first = new QLineEdit(&window);
    auto* second = new QLineEdit(&window);
    layout->addWidget(first);
    layout->addWidget(second);

    bool active = false;
    QStringList returns;
    auto write = [&] {
        QSaveFile out(outPath);
        if (!out.open(QIODevice::WriteOnly))
            return;
        QStringList lines;
        if (active)
            lines << QStringLiteral("ACTIVE");
        lines << QStringLiteral("1:") + first->text() << QStringLiteral("2:") + second->text();
        lines += returns;
        out.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
        out.commit();
    };
    QObject::connect(first, &QLineEdit::textChanged, write);
    QObject::connect(second, &QLineEdit::textChanged, write);
    QObject::connect(first, &QLineEdit::returnPressed, [&] {
        returns << QStringLiteral("RETURN 1");
        write();
    });
    QObject::connect(second, &QLineEdit::returnPressed, [&] {
        returns << QStringLiteral("RETURN 2");
        write();
    });

    window.resize(300, 100);
    window.show();
    first->setFocus();
    // Without a window manager, activation is a plain input-focus request;
    // keep asking until the window has it.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (window.isActiveWindow() && (first->hasFocus() || (keepSecond && second->hasFocus()))) {
            if (!active) {
                active = true;
                write();
            }
            return;
        }
        window.activateWindow();
        first->setFocus();
    });
    poll.start(100);
    write();

    // The test normally ends us; never outlive it by long.
    QTimer::singleShot(120000, &app, &QApplication::quit);
    return app.exec();
}
