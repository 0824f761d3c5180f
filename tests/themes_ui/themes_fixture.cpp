/*
 * Gives each test modules at their start values and a temporary folder, then fills it with
 * generated PNG sets and loads them. SetUp makes the folder first, writeSet adds sets to it, and
 * loadSets comes last because it points the app state at the folder and reads what is there.
 * TearDown destroys the windows before it resets the modules they use.
 */
#include "themes_fixture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>

#include "app/ui/app_state.h"
#include "store/store_state.h"
#include "support/ui/fakes_ui.h"
#include "themes/button_sets.h"
#include "themes/ui/button_style.h"

namespace themestest {

namespace {

void resetModules()
{
    app::resetState();
    store::resetState();
    themes::resetState();
}

} // namespace

void ThemesTest::SetUp()
{
    ASSERT_TRUE(dir_.isValid());
    resetModules();
    ASSERT_TRUE(QDir().mkpath(dir_.filePath("Skins/Button_Sets")));
}

void ThemesTest::TearDown()
{
    testenv::destroyAllWindows();
    resetModules();
}

fw::FolderItem ThemesTest::buttonSets() const
{
    return fw::FolderItem(dir_.filePath("Skins/Button_Sets"));
}

QByteArray ThemesTest::png(QSize size, QColor colour, qint64 length)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // Zero bytes follow the finished PNG until the file has exactly `length` bytes; a length below
    // the encoded size cuts nothing.
    if (length > bytes.size())
        bytes.append(QByteArray(length - bytes.size(), '\0'));
    return bytes;
}

fw::FolderItem ThemesTest::writeSet(const QString& name, QColor colour, const std::map<QString, QByteArray>& changes)
{
    const fw::FolderItem folder = buttonSets().child(name);
    QDir().mkpath(folder.path());
    for (const QString& file : themes::buttonSetFileNames()) {
        QByteArray bytes = png(themes::sizeFromButtonSetFileName(file), colour);
        if (auto it = changes.find(file); it != changes.end())
            bytes = it->second;
        if (bytes.isEmpty())
            continue;
        QFile f(folder.child(file).path());
        EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << file.toStdString();
        f.write(bytes);
    }
    return folder;
}

void ThemesTest::loadSets()
{
    app::state().ButtonSetsFolder = buttonSets();
    themes::loadCustomButtonSets();
}

} // namespace themestest
