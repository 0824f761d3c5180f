// The production message box shows the stored text as display text (CR
// breaks lines, "&&" shows "&") and returns the pressed button.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "framework/system/message_box.h"
#include "framework/ui/production_ui.h"
#include "ui_helpers.h"

namespace {

TEST(QtMessageBox, ShowsDisplayTextAndReturnsThePressedButton)
{
    auto box = fw::makeQtMessageBox();
    QString shown;
    QStringList captions;
    // Answer the box from inside its own loop.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* open = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!open)
            return;
        answer.stop();
        shown = open->text();
        for (QAbstractButton* b : open->buttons())
            captions.append(b->text());
        for (QAbstractButton* b : open->buttons())
            if (b->text() == QLatin1String("No"))
                b->click();
    });
    answer.start(5);
    const int pressed = box->show(fw::MessageBoxRequest { QStringLiteral("Nothing to edit.\r\rTom && Jerry"),
                                                          QStringLiteral("Quendrel"),
                                                          { QStringLiteral("Yes"), QStringLiteral("No") } });
    EXPECT_EQ(shown, QStringLiteral("Nothing to edit.\n\nTom & Jerry"));
    EXPECT_EQ(pressed, 1);
    EXPECT_TRUE(captions.contains(QStringLiteral("Yes")));
}

} // namespace
