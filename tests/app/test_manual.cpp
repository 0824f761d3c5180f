// The user manual that comes with the program: its pages link only to one
// another and to its own pictures, every link and picture is there, and the
// maker's default addresses are pages of it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <functional>

#include "app/ui/menu_bar.h"
#include "mainwindow/maker_addresses.h"

namespace apptest {
namespace {

// The checks below compare paths as text, so this must have the form that QDir::cleanPath and
// QFileInfo::absolutePath give: absolute, without ".." and without a slash at the end.
const QString kManual = QStringLiteral(QUENDREL_SOURCE_DIR "/manual");

// A file that cannot be opened gives the same empty text as an empty one, so a caller that needs
// the page must check for that.
QString readText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QStringList pages()
{
    // Lists the top folder only; callers put each bare name straight after kManual.
    return QDir(kManual).entryList({ QStringLiteral("*.html") }, QDir::Files, QDir::Name);
}

// The ids a page declares: what its links' anchors may name.
QStringList idsOf(const QString& html)
{
    static const QRegularExpression id(QStringLiteral("\\bid=\"([^\"]*)\""));
    QStringList ids;
    for (const auto& m : id.globalMatch(html))
        ids << m.captured(1);
    return ids;
}

// Why a link of `page` to `target` is broken; empty when it is not.
QString brokenLink(const QString& page, const QString& target)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:|^//"));
    if (scheme.match(target).hasMatch())
        return QStringLiteral("leads outside the manual");
    const qsizetype hash = target.indexOf(u'#');
    const QString path = hash < 0 ? target : target.left(hash);
    // A bare "#top" has an empty path and means the page itself. Otherwise cleanPath resolves
    // "..", so that "../x.html" shows as a path above the folder in the next check.
    const QString file = path.isEmpty() ? kManual + u'/' + page : QDir::cleanPath(kManual + u'/' + path);
    // The slash at the end matters: without it a sibling folder such as "manual-old" would pass as
    // part of the manual.
    if (!file.startsWith(kManual + u'/'))
        return QStringLiteral("leaves the manual's folder");
    if (!QFileInfo(file).isFile())
        return QStringLiteral("names a missing file");
    // Ids are compared exactly, case included, in the page linked to and not in the one that
    // links.
    if (hash >= 0 && !idsOf(readText(file)).contains(target.mid(hash + 1)))
        return QStringLiteral("names a missing anchor");
    return {};
}

TEST(ManualTest, EveryLinkAndPictureIsThereAndNothingLeadsOutside)
{
    static const QRegularExpression link(QStringLiteral("\\b(?:href|src)=\"([^\"]*)\""));
    // Measures only tags that give src, width and height in this order; [^>]* keeps a match inside
    // one tag.
    static const QRegularExpression image(
        QStringLiteral("<img\\s[^>]*src=\"([^\"]*)\"[^>]*width=\"(\\d+)\"[^>]*height=\"(\\d+)\""));
    // Without this, a wrong folder would give no pages and the loop would pass having checked
    // nothing.
    ASSERT_TRUE(pages().contains(QStringLiteral("contents.html")));
    for (const QString& page : pages()) {
        const QString html = readText(kManual + u'/' + page);
        ASSERT_FALSE(html.isEmpty()) << page.toStdString();
        EXPECT_FALSE(html.contains(QStringLiteral("<script"), Qt::CaseInsensitive)) << page.toStdString();
        const QStringList ids = idsOf(html);
        // The set drops repeats: ids a, b, a give 3 against 2.
        EXPECT_EQ(ids.size(), QSet<QString>(ids.begin(), ids.end()).size()) << page.toStdString() << ": an id twice";
        for (const auto& m : link.globalMatch(html)) {
            const QString target = m.captured(1);
            const QString why = brokenLink(page, target);
            EXPECT_TRUE(why.isEmpty()) << page.toStdString() << ": " << target.toStdString() << " "
                                       << why.toStdString();
        }
        // A picture's stated size is its own, so no screenshot shows stretched.
        for (const auto& m : image.globalMatch(html)) {
            // An unreadable picture gives an invalid size, which equals no stated one, so it fails
            // here too.
            const QSize size = QImageReader(kManual + u'/' + m.captured(1)).size();
            EXPECT_EQ(size, QSize(m.captured(2).toInt(), m.captured(3).toInt()))
                << page.toStdString() << ": " << m.captured(1).toStdString();
        }
    }
}

TEST(ManualTest, TheContentsLeadToEveryPage)
{
    const QString contents = readText(kManual + QStringLiteral("/contents.html"));
    for (const QString& page : pages()) {
        if (page == QLatin1String("contents.html"))
            continue;
        // The closing quote is part of the searched text, so a link with an anchor, "page.html#x",
        // does not count.
        EXPECT_TRUE(contents.contains(QStringLiteral("href=\"") + page + u'"')) << page.toStdString();
    }
}

TEST(ManualTest, TheMakersDefaultAddressesArePagesOfTheManual)
{
    namespace maker = mainwindow::maker;
    const fw::FolderItem folder(kManual);
    const QString addresses[] = { maker::homePage(folder), maker::supportPage(folder), maker::basicTutorialPage(folder),
                                  maker::contactPage(folder) };
    for (const QString& address : addresses) {
        const QUrl url(address);
        ASSERT_TRUE(url.isLocalFile()) << address.toStdString();
        const QString page = QFileInfo(url.toLocalFile()).fileName();
        // brokenLink below gets only the file name and looks for it in kManual, so the address's
        // own folder has to be checked here.
        EXPECT_EQ(QFileInfo(url.toLocalFile()).absolutePath(), kManual) << address.toStdString();
        const QString target = url.hasFragment() ? page + u'#' + url.fragment() : page;
        EXPECT_EQ(brokenLink(page, target), QString()) << address.toStdString();
    }
}

// A page marks "coming" only what the program lacks: no paragraph or list
// item that says so names an item of the program's menu bar.
TEST(ManualTest, NothingMarkedComingIsAMenuItemTheProgramHas)
{
    QStringList captions;
    // A std::function, because the lambda must name itself to go down into submenus. A menu with
    // items adds their captions but not its own.
    const std::function<void(const fw::MenuItem&)> collect = [&](const fw::MenuItem& menu) {
        for (int i = 0; i < menu.count(); ++i) {
            const fw::MenuItem& item = *menu.item(i);
            if (item.count() > 0)
                collect(item);
            else if (!item.isSeparator())
                captions << item.text().toHtmlEscaped();
        }
    };
    collect(app::menuInstance().bar());
    // Proves that the captions were collected; with an empty list nothing below could fail.
    ASSERT_TRUE(captions.contains(QStringLiteral("Connection Settings...")));

    // The \b keeps "p" from matching "pre", and \1 ends the block at the closing tag of the same
    // name.
    static const QRegularExpression block(QStringLiteral("<(p|li|figcaption)\\b[^>]*>(.*?)</\\1>"),
                                          QRegularExpression::DotMatchesEverythingOption);
    for (const QString& page : pages()) {
        for (const auto& m : block.globalMatch(readText(kManual + u'/' + page))) {
            // Joins wrapped lines, so a caption broken across two source lines is still found.
            const QString text = m.captured(2).simplified();
            if (!text.contains(QStringLiteral("class=\"coming\"")))
                continue;
            for (const QString& caption : captions)
                EXPECT_FALSE(text.contains(caption))
                    << page.toStdString() << ": " << caption.toStdString() << " is there, not coming";
        }
    }
}

} // namespace
} // namespace apptest
