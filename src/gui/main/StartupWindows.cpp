/*
 * Builds three start-up windows: a frameless splash screen that stays on top, a welcome dialog,
 * and an About dialog. The splash shows the name, tagline and version, plus a status line its
 * owner updates while start-up runs. It can also show backup progress through a file label and two
 * bars, which stay hidden until the first progress call. The welcome dialog only reports its
 * checkbox, and the caller decides whether to store it. The About dialog lists version, build and
 * release date, and shows the program and data folders through width-limited path labels.
 */
#include "gui/main/StartupWindows.h"

#include "core/base/TBXSubs.h"
#include "OrvVersion.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace orv {

SplashScreen::SplashScreen(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    // Closing the splash only hides it, so whoever created it decides when it is destroyed.
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    frame->setLineWidth(2);
    frame->setStyleSheet(QStringLiteral("QFrame { background: #0b2e4f; color: white; }"));
    // The frame fills the whole widget with zero margins, so its border and dark background form
    // the window's edge.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);

    auto* lay = new QVBoxLayout(frame);
    lay->setContentsMargins(36, 28, 36, 18);
    auto* name = new QLabel(QStringLiteral("Orvane"), frame);
    QFont big = name->font();
    big.setPointSize(30);
    big.setBold(true);
    name->setFont(big);
    lay->addWidget(name);
    // The first line is plain and unindented, and the other three are italic and indented by 24
    // pixels.
    const char* lines[] = {"A Tool For:", "Comparing,", "Investing, and", "Monitoring   Mutual Funds"};
    for (int i = 0; i < 4; ++i) {
        auto* l = new QLabel(QString::fromLatin1(lines[i]), frame);
        QFont f = l->font();
        f.setPointSize(13);
        f.setItalic(i > 0);
        l->setFont(f);
        l->setIndent(i == 0 ? 0 : 24);
        lay->addWidget(l);
    }
    lay->addSpacing(12);
    QString major, minor, release, build;
    // The release part is read but not shown here.
    GetFileVersion(major, minor, release, build);
    auto* version = new QLabel(QStringLiteral("Version %1.%2  (Build %3)").arg(major, minor, build), frame);
    lay->addWidget(version);
    // Stays empty until setStatus is called.
    status_ = new QLabel(frame);
    lay->addWidget(status_);
    backupFile_ = new QLabel(frame);
    backupItem_ = new QProgressBar(frame);
    backupTotal_ = new QProgressBar(frame);
    // Both bars take percentages from 0 to 100 and draw no text.
    for (QProgressBar* b : {backupItem_, backupTotal_}) {
        b->setRange(0, 100);
        b->setMaximumHeight(12);
        b->setTextVisible(false);
    }
    lay->addWidget(backupFile_);
    lay->addWidget(backupItem_);
    lay->addWidget(backupTotal_);
    // Hidden until the first showBackupProgress call, and nothing in this file hides them again.
    backupFile_->hide();
    backupItem_->hide();
    backupTotal_->hide();
    setFixedSize(420, 340);
}

void SplashScreen::setStatus(const QString& text)
{
    status_->setText(text);
    // repaint() paints at once instead of waiting for the event loop, so the text appears even
    // while start-up work keeps the loop busy.
    status_->repaint();
}

void SplashScreen::showBackupProgress(const QString& caption, const QString& file, int filePercent, int totalPercent)
{
    // Skipping an unchanged caption avoids an immediate repaint on every progress call.
    if (status_->text() != caption)
        setStatus(caption);
    backupFile_->show();
    backupItem_->show();
    backupTotal_->show();
    backupFile_->setText(file);
    backupItem_->setValue(filePercent);
    backupTotal_->setValue(totalPercent);
    // Lets pending paint and timer events run so the bars move during a long backup, while clicks
    // and keys are held back until it ends.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

TfrmWelcome::TfrmWelcome(bool showWelcome, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmWelcome"));
    setWindowTitle(QStringLiteral("Welcome To ORV"));
    auto* lay = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("Welcome to Orvane"), this);
    QFont f = heading->font();
    f.setPointSize(f.pointSize() + 6);
    f.setBold(true);
    heading->setFont(f);
    lay->addWidget(heading);

    auto* text = new QTextBrowser(this);
    text->setObjectName(QStringLiteral("memoWelcome"));
    // Links in the text are not followed.
    text->setOpenLinks(false);
    text->setPlainText(QStringLiteral(
        "Orvane keeps the history of the securities you follow and of the portfolios in which "
        "you hold them.\n\n"
        "The program starts with sample data: a Master List of made-up funds, indexes and a "
        "stock with prices and distributions, and a few portfolios with transactions. Use them "
        "to try every report and graph, then delete them or keep them as you like (Edit | "
        "Master List | Erase Table removes all data; back it up first).\n\n"
        "Your own Master List is configured from the \"Edit | Master List\" menu: new entries, "
        "column headings, editing and deleting entries, and their asset allocation.\n\n"
        "Prices can be entered by hand from the Edit menu, imported from text files, or "
        "downloaded from the Dial Data service (Modem menu).\n\n"
        "Help | Welcome To ORV shows this window again."));
    lay->addWidget(text, 1);

    cbShowWelcome_ = new QCheckBox(QStringLiteral("Show welcome at start up (also available from Help menu)."), this);
    cbShowWelcome_->setObjectName(QStringLiteral("cbShowWelcome"));
    // The caller passes the stored choice and reads it back through showWelcome() after the dialog
    // closes.
    cbShowWelcome_->setChecked(showWelcome);
    lay->addWidget(cbShowWelcome_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    lay->addWidget(buttons);
    resize(520, 400);
}

// Returns the checkbox's current state, whether or not the dialog was accepted.
bool TfrmWelcome::showWelcome() const
{
    return cbShowWelcome_->isChecked();
}

namespace {
// A path label no wider than the given width: cut with an ellipsis at the end,
// the whole path in its hint. The path keeps its case: on a case-sensitive file
// system another case names another folder.
QLabel* pathLabel(const QString& path, int width, QWidget* parent)
{
    auto* l = new QLabel(parent);
    // Plain text, so characters in a folder name are never read as rich-text markup.
    l->setTextFormat(Qt::PlainText);
    const QString shown = RemoveBackslash(path);
    QFontMetrics fm(l->font());
    // Width is measured on the displayed text. For example, with a width of 300 pixels, a path
    // measuring 420 pixels is cut to fit 300 pixels with an ellipsis at the end, and the full path
    // goes into the tooltip. A path measuring 250 pixels is shown whole, with no tooltip.
    if (fm.horizontalAdvance(shown) > width) {
        l->setText(fm.elidedText(shown, Qt::ElideRight, width));
        l->setToolTip(shown);
    } else {
        l->setText(shown);
    }
    // Keeps the grid column from growing past the width the text was cut to.
    l->setMaximumWidth(width);
    return l;
}
}  // namespace

TfrmAbout::TfrmAbout(const QString& programPath, const QString& dataPath, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About ORV"));
    QString major, minor, release, build;
    GetFileVersion(major, minor, release, build);

    auto* grid = new QGridLayout(this);
    auto* name = new QLabel(QStringLiteral("Orvane"), this);
    QFont f = name->font();
    f.setPointSize(f.pointSize() + 8);
    f.setBold(true);
    name->setFont(f);
    grid->addWidget(name, 0, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Version:"), this), 1, 0);
    // Only major and minor appear here, and the build number gets its own row.
    auto* ver = new QLabel(major + QLatin1Char('.') + minor, this);
    ver->setObjectName(QStringLiteral("lblVersion"));
    grid->addWidget(ver, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Build:"), this), 2, 0);
    auto* bld = new QLabel(build, this);
    bld->setObjectName(QStringLiteral("lblBuild"));
    grid->addWidget(bld, 2, 1);
    // The release date spans both columns under the version rows.
    grid->addWidget(new QLabel(QString::fromLatin1(ORV_RELEASE_DATE), this), 3, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Program Location:"), this), 4, 0);
    // Both path labels use the same width so the two locations line up.
    lblProgram_ = pathLabel(programPath, kPathLabelWidth, this);
    lblProgram_->setObjectName(QStringLiteral("lblProgramLocation"));
    grid->addWidget(lblProgram_, 4, 1);
    grid->addWidget(new QLabel(QStringLiteral("Data Location:"), this), 5, 0);
    lblData_ = pathLabel(dataPath, kPathLabelWidth, this);
    lblData_->setObjectName(QStringLiteral("lblDataLocation"));
    grid->addWidget(lblData_, 5, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    grid->addWidget(buttons, 6, 0, 1, 2);
}

}  // namespace orv
