/*
 * Shows a list of lines with "Print..." and "OK". The list widget is the only store of the lines:
 * lines() reads them back item by item, and printing walks lines(), so the paper matches the list.
 * btnPrintClick checks for an installed printer, runs the print dialog and only then calls
 * printLines, which breaks pages by measuring text in the printer's own resolution.
 */
#include "gui/base/ErrorLog.h"

#include "core/reports/TextRender.h"
#include "gui/base/MessageDlg.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>

namespace orv {


TfrmErrorLog::TfrmErrorLog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmErrorLog"));
    setWindowTitle(QStringLiteral("Error Log"));

    lbErrors = new QListWidget(this);
    lbErrors->setObjectName(QStringLiteral("lbErrors"));
    lbErrors->setSelectionMode(QAbstractItemView::SingleSelection);

    btnPrint = new QPushButton(QStringLiteral("Print..."), this);
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    // With auto-default off, Enter in the dialog goes to OK rather than Print.
    btnPrint->setAutoDefault(false);
    bbtnOK = new QPushButton(QStringLiteral("OK"), this);
    bbtnOK->setObjectName(QStringLiteral("bbtnOK"));
    bbtnOK->setDefault(true);
    connect(btnPrint, &QPushButton::clicked, this, [this] { btnPrintClick(); });
    connect(bbtnOK, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnPrint);
    buttons->addWidget(bbtnOK);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbErrors, 1);
    layout->addLayout(buttons);
    resize(520, 340);
}

void TfrmErrorLog::addLine(const QString& line)
{
    lbErrors->addItem(line);
}

void TfrmErrorLog::addLines(const QStringList& lines)
{
    lbErrors->addItems(lines);
}

QStringList TfrmErrorLog::lines() const
{
    QStringList out;
    for (int i = 0; i < lbErrors->count(); ++i)
        out << lbErrors->item(i)->text();
    return out;
}

void TfrmErrorLog::btnPrintClick()
{
    // The check comes before any QPrinter is built, so with no printers the user sees the message
    // instead of an empty print dialog.
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        MessageDlgCtr(report::noPrintersText(), MsgType::Information, Btn::OK);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Print"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    printLines(printer);
}

int TfrmErrorLog::printLines(QPrinter& printer) const
{
    QPainter painter;
    // If the painter cannot start on the printer, nothing is printed and 0 pages are reported.
    if (!painter.begin(&printer))
        return 0;
    QFont font = lbErrors->font();
    // Rebuilding the font for the printer device keeps its point size true on paper, and the
    // metrics below are measured on the same device.
    painter.setFont(QFont(font, painter.device()));
    const QFontMetrics fm(painter.font(), painter.device());
    const QRect page = painter.viewport();
    const int lineHeight = fm.lineSpacing();
    int pages = 1;
    // y is the baseline of the next line. For example, with ascent 40, descent 10, spacing 55 and
    // page height 200, the baselines fall at 40, 95 and 150, then 205+10 > 200 starts a new page:
    // three lines per page.
    int y = fm.ascent();
    for (const QString& line : lines()) {
        if (y + fm.descent() > page.height()) {
            printer.newPage();
            ++pages;
            y = fm.ascent();
        }
        painter.drawText(0, y, line);
        y += lineHeight;
    }
    painter.end();
    // An empty list still reports 1 page.
    return pages;
}

}  // namespace orv
