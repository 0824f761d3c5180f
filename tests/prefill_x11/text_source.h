#pragma once

#include <QEvent>
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include "support/fakes_core.h"

// Another X client that offers text as another program does: it owns the
// primary selection and the clipboard with kSourceText, and a drag from its
// window carries the same text (tests/peers/textsource).
namespace prefilltest {

inline const QString kSourceText = QStringLiteral("fromelsewhere");

class TextSource {
public:
    // Starts the client and waits until it owns both selections and shows;
    // it offers `text` (a command-line argument: well under 128 KB). With
    // `takesFocus` false its window takes no focus when clicked, as a panel
    // or a dock does.
    bool start(const QString& text = kSourceText, bool takesFocus = true)
    {
        if (!dir_.isValid())
            return false;
        process_.setStandardOutputFile(QProcess::nullDevice());
        process_.setStandardErrorFile(QProcess::nullDevice());
        QStringList arguments { statusPath(), text };
        if (!takesFocus)
            arguments << QStringLiteral("no-focus");
        process_.start(QStringLiteral(QUENDREL_TEXTSOURCE), arguments);
        if (!process_.waitForStarted())
            return false;
        return testenv::waitUntil([this] { return window().isValid(); }, 10000);
    }
    ~TextSource()
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.terminate();
        if (!process_.waitForFinished(3000)) {
            process_.kill();
            process_.waitForFinished();
        }
    }

    // Its window on screen; invalid until it is ready.
    QRect window() const
    {
        for (const QString& line : lines())
            if (line.startsWith(QLatin1String("READY "))) {
                const QStringList f = line.split(QLatin1Char(' '));
                if (f.size() == 5)
                    return QRect(f[1].toInt(), f[2].toInt(), f[3].toInt(), f[4].toInt());
            }
        return {};
    }
    int drags() const { return int(lines().count(QStringLiteral("DRAGGED"))); }

private:
    QString statusPath() const { return dir_.filePath(QStringLiteral("status")); }
    QStringList lines() const
    {
        QFile f(statusPath());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QTemporaryDir dir_;
    QProcess process_;
};

// Counts the drag events a widget gets, so that a drop waits until the
// drag has reached it.
class DragWatch : public QObject {
public:
    explicit DragWatch(QWidget* target) { target->installEventFilter(this); }
    int moves = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::DragMove || e->type() == QEvent::DragEnter)
            ++moves;
        return false;
    }
};

} // namespace prefilltest
